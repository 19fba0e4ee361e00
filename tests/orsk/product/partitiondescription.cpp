/*
 * Flattens flags, file kinds and check lists into strings and vectors, so that a test can compare
 * a whole object in a single expectation.
 */
#include "tests/orsk/product/partitiondescription.h"

#include "orsk/product/checklist.h"
#include "orsk/product/partition/filespeclist.h"
#include "orsk/product/partition/spartitionflags.h"

namespace Sorvel::Test {

std::string FlagRow(const Orsk::Product::SPartitionFlags& f)
{
    std::string row;
    // The order here is the order of the digits in every expected row, so moving or inserting a
    // flag changes what those rows mean.
    for (bool flag : {f.acceptsAnyKind, f.backedUp, f.hidden, f.multiLocationFiles,
                      f.hasLocationTable, f.dualView, f.categoryBanks, f.viewOptionB, f.viewOptionA,
                      f.categoriesSettable, f.viewOptionD, f.mixedKindsDownload, f.soundPartition,
                      f.dependencyTarget, f.settingsFlag, f.compareTimes}) {
        row += row.empty() ? "" : " ";
        row += flag ? "1" : "0";
    }
    return row;
}

std::string Extensions(const Orsk::Product::CFileSpecList& specs)
{
    std::string text;
    for (const auto& spec : specs) {
        text += text.empty() ? "" : " ";
        text += spec->GetExtension().ToStdString();
    }
    return text;
}

std::vector<int32_t> CheckCodes(const Orsk::Product::CCheckList& checks)
{
    // Codes keep the list's order and duplicates; an empty list gives an empty vector.
    std::vector<int32_t> codes;
    for (const auto& check : checks) {
        codes.push_back(check->GetCode());
    }
    return codes;
}

} // namespace Sorvel::Test

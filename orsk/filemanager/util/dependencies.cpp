/*
 * Sorts one file's dependency entries into those the instrument can satisfy and those it cannot.
 * The entries are walked in list order, and each non-empty one is checked against the live
 * partition it names. The output vectors are not cleared first, so a caller that reuses them keeps
 * the earlier results.
 */
#include "orsk/filemanager/util/dependencies.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"

namespace Orsk::FileManager::Util {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

namespace {

bool Resolves(const CPartition& live, const SDepSpec& entry)
{
    // Any status other than present settles the answer, so an entry reported missing stays missing
    // even if a matching file is in the partition by now.
    if (entry.status != SDepSpec::STATUS_PRESENT)
        return false;
    CFile* found = nullptr;
    switch (entry.depType) {
    case SDepSpec::DEP_BY_NAME:
        return live.FindFileByName(wxString(entry.GetName(), wxConvISO8859_1), found, false) ==
               CPartition::PARTITION_DONE;
    case SDepSpec::DEP_BY_LOCATION:
        return live.FindFileByLocation(SFileLocation(entry.partition, entry.bank, entry.location), found) ==
               CPartition::PARTITION_DONE;
    default:
        return false;
    }
}

} // namespace

int SplitDependencies(ICommandEx& command, const CFile& file, std::vector<SDepSpec>& resolved,
                      std::vector<SDepSpec>& missing)
{
    if (file.GetDependencyStatus() != 0)
        return SPLIT_NOT_FETCHED;
    const int count = command.GetPartitionCount();
    for (const SDepSpec& entry : file.GetDependencies()) {
        // This comes before the partition check, so an empty entry is never rejected for its
        // partition number.
        if (entry.status == SDepSpec::STATUS_NONE) {
            resolved.push_back(entry);
            continue;
        }
        if (entry.partition >= count)
            return SPLIT_BAD_PARTITION;
        const CPartition* live = command.GetPartition(entry.partition);
        // A null partition counts as a missing file, not as an error.
        if (live && Resolves(*live, entry))
            resolved.push_back(entry);
        else
            missing.push_back(entry);
    }
    return SPLIT_DONE;
}

} // namespace Orsk::FileManager::Util

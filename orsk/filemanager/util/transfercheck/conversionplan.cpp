/*
 * Works out which programs in the given partitions are older than the version their model converts
 * below, and how many of those lack a dependency. Make walks each live partition's files once,
 * filtering by status and version before it resolves dependencies, so programs that need no
 * conversion do not count as missing anything.
 */
#include "orsk/filemanager/util/transfercheck/conversionplan.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::Util {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;

// Lists of 2, 0 and 3 programs give 5.
size_t SConversionPlan::Count() const
{
    size_t count = 0;
    for (const auto& list : programs)
        count += list.size();
    return count;
}

SConversionPlan SConversionPlan::Make(ICommandEx& command, const std::vector<uint32_t>& partitions)
{
    SConversionPlan plan;
    for (const uint32_t index : partitions) {
        // Both vectors get an entry even where no live partition exists, so that position n in
        // each belongs to partitions[n]. Such a partition keeps an empty list and version 0.
        std::vector<Protocol::FileTransfer::SFileLocation>& list = plan.programs.emplace_back();
        uint32_t& below = plan.versions.emplace_back(0);
        const CPartition* live = command.GetPartition(static_cast<int>(index));
        if (live == nullptr)
            continue;
        below = ModelPartition(live).GetBankLayout().convertBelowVersion;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const CFile& file = *it->second;
            // With a conversion version of 5, a file of version 4 is listed and one of version 5
            // is not. With 0 nothing is listed, since no unsigned version is below it.
            if (file.GetFileStatus() != CFile::FILE_OK || static_cast<uint32_t>(file.GetVersion()) >= below)
                continue;
            list.push_back(it->first);
            std::vector<SDepSpec> resolved, unresolved;
            // A list that was never read counts as nothing missing: there is nothing to tell.
            const ESplitResult split = SplitDependencies(command, file, resolved, unresolved);
            // Counted once per program: three unresolved dependencies in one file still add 1.
            if (split == SPLIT_BAD_PARTITION || (split == SPLIT_DONE && !unresolved.empty()))
                ++plan.missing;
        }
    }
    return plan;
}

} // namespace Orsk::FileManager::Util

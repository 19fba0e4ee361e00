/*
 * Sorts the dependencies of one file by whether the instrument holds them. SplitDependencies walks
 * the list and asks ResolveDependency about each entry that is not an empty slot.
 * ResolveDependency then looks in the live partition the entry names, by name or by place as the
 * entry's kind says. The output lists are appended to, not cleared first.
 */
#include "orsk/filemanager/util/transfercheck/dependencies.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/instrumenttext.h"

namespace Orsk::FileManager::Util {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

bool ResolveDependency(const ICommandEx& command, const SDepSpec& entry, const CFile** found)
{
    if (entry.status != SDepSpec::STATUS_PRESENT)
        return false;
    CFile* file = nullptr;
    const CPartition* live = command.GetPartition(entry.partition);
    bool resolved = false;
    if (live != nullptr) {
        switch (entry.depType) {
        case SDepSpec::DEP_BY_NAME:
            resolved = live->FindFileByName(Protocol::FromInstrumentText(entry.GetName()), file, false) ==
                       CPartition::PARTITION_DONE;
            break;
        case SDepSpec::DEP_BY_LOCATION:
            resolved = live->FindFileByLocation(SFileLocation(entry.partition, entry.bank, entry.location), file) ==
                       CPartition::PARTITION_DONE;
            break;
        default:
            break;
        }
    }
    // The lookup's own pointer is passed on only after it reported success, so found and the
    // return value agree.
    if (found != nullptr)
        *found = resolved ? file : nullptr;
    return resolved;
}

ESplitResult SplitDependencies(ICommandEx& command, const CFile& file, std::vector<SDepSpec>& resolved,
                               std::vector<SDepSpec>& missing)
{
    if (file.GetDependencyStatus() != CFile::DEPENDENCIES_VALID)
        return SPLIT_NOT_FETCHED;
    const int count = command.GetPartitionCount();
    for (const SDepSpec& entry : file.GetDependencies()) {
        // An empty slot is tested first, so the partition number it holds is not judged.
        if (entry.status == SDepSpec::STATUS_NONE) {
            resolved.push_back(entry);
            continue;
        }
        // Indexes start at 0: with 4 live partitions, 3 is the last valid one and an entry naming
        // 4 ends the walk.
        if (entry.partition >= count)
            return SPLIT_BAD_PARTITION;
        if (ResolveDependency(command, entry))
            resolved.push_back(entry);
        else
            missing.push_back(entry);
    }
    return SPLIT_DONE;
}

} // namespace Orsk::FileManager::Util

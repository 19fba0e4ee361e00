/*
 * Finds the instrument files that depend on the file at a given place. The target is looked up
 * first, because a dependency may give its name instead of its place. Then the dependency lists in
 * the partitions already read are matched against both, and the matches go to the end of the
 * caller's vector.
 */
#include "orsk/filemanager/util/referencingfiles.h"

#include <utility>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"

namespace Orsk::FileManager::Util {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

namespace {

bool Names(const SDepSpec& entry, const CFile& used, const SFileLocation& where)
{
    // Place and name count only within the target's own partition, so an equal name in another
    // partition is no match.
    if (entry.status != SDepSpec::STATUS_PRESENT || entry.partition != where.partition)
        return false;
    if (entry.depType == SDepSpec::DEP_BY_LOCATION)
        return entry.bank == where.bank && entry.location == where.location;
    return entry.depType == SDepSpec::DEP_BY_NAME && wxString(entry.GetName(), wxConvISO8859_1) == used.GetName();
}

} // namespace

EReferenceResult FindReferencingFiles(ICommandEx& source, const SFileLocation& location, std::vector<SFileLocation>& users)
{
    const ICommandEx& reader = source;
    const CPartition* home = location.partition >= 0 && location.partition < source.GetPartitionCount()
                                 ? reader.GetPartition(location.partition)
                                 : nullptr;
    CFile* used = nullptr;
    // An index out of range has left home null, so it ends here with users untouched.
    if (!home || home->FindFileByLocation(location, used) != CPartition::PARTITION_DONE)
        return REFERENCES_NO_FILE;
    for (int index = 0; index < source.GetPartitionCount(); ++index) {
        const CPartition* live = reader.GetPartition(index);
        // An unread partition is passed over silently, so an empty result does not prove that
        // nothing uses the file.
        if (!live || live->NeedsFileList())
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const CFile& file = *it->second;
            for (const SDepSpec& entry : file.GetDependencies())
                if (Names(entry, *used, location)) {
                    users.push_back(file.GetFileLocation());
                    // One match is enough: a file naming the target twice is listed once.
                    break;
                }
        }
    }
    return REFERENCES_FOUND;
}

} // namespace Orsk::FileManager::Util

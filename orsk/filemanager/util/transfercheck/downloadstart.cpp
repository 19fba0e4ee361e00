/*
 * Chooses the place where the search for a file's slot begins, with the target's wishes ahead of
 * the file's own record.
 */
#include "orsk/filemanager/util/transfercheck/downloadstart.h"

#include "orsk/filestream/metadata.h"

namespace Orsk::FileManager::Util {

Protocol::FileTransfer::SFileLocation DownloadStart(const Protocol::FileTransfer::SFileLocation& target,
                                                    const FileStream::CMetaData& meta)
{
    // Bank 2 without a location, for a file recording location 7, gives bank 2, location 7.
    if (target.bank >= 0)
        return {target.partition, target.bank, target.location >= 0 ? target.location : meta.GetLocation()};
    if (meta.GetBank() >= 0)
        return {target.partition, meta.GetBank(), meta.GetLocation()};
    return {target.partition, -1, target.location};
}

} // namespace Orsk::FileManager::Util

#pragma once

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileStream {
class CMetaData;
}

namespace Orsk::FileManager::Util {

// Where a download into the target starts looking for a file's place: the target's bank
// (with its location, else the one the file records), else the bank and location the file
// records. The file is written there when the place is free, or freed for it; a field of -1
// is left to the search for a free place.
Protocol::FileTransfer::SFileLocation DownloadStart(const Protocol::FileTransfer::SFileLocation& target,
                                                    const FileStream::CMetaData& meta);

} // namespace Orsk::FileManager::Util

#pragma once

#include <cstdint>
#include <vector>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Protocol::FileTransfer {
class CFileMap;
}

namespace Orsk::FileManager::View {

// Where the copies of a duplicate go: the free locations after the last selected one,
// scanning forward through the banks and round to bank 0, until there is one per file or
// the scan is back where it began. Fewer destinations than files: there is no room.
std::vector<Protocol::FileTransfer::SFileLocation>
FindDuplicateDestinations(const std::vector<Protocol::FileTransfer::SFileLocation>& selection,
                          const std::vector<uint32_t>& bankSizes, const Protocol::FileTransfer::CFileMap& files);

} // namespace Orsk::FileManager::View

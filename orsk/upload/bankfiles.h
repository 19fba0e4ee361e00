#pragma once

#include <cstddef>
#include <vector>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class CPartition;
}

namespace Orsk::Upload {

// The bank number that stands for every bank of a partition.
inline constexpr int kAllBanks = -2;

// Appends the locations of the partition's files in the bank (kAllBanks: in any bank), in
// the partition's order: by bank, then by location.
void CollectBankFiles(const FileManager::CPartition& partition, int bank,
                      std::vector<Protocol::FileTransfer::SFileLocation>& locations);
// The number of locations CollectBankFiles would append.
std::size_t CountBankFiles(const FileManager::CPartition& partition, int bank);

} // namespace Orsk::Upload

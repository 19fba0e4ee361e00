#pragma once

#include <vector>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class CPartition;
}

namespace Orsk::Upload {

// The bank number that stands for every bank of a partition.
inline constexpr int kAllBanks = FileManager::SDownloadTarget::kEveryBank;

// Appends the locations of the partition's files in the bank (kAllBanks: in any bank), in
// the partition's order: by bank, then by location. As many as FileManager::CountFilesInBank
// counts.
void CollectBankFiles(const FileManager::CPartition& partition, int bank,
                      std::vector<Protocol::FileTransfer::SFileLocation>& locations);

} // namespace Orsk::Upload

#include "orsk/upload/bankfiles.h"

#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::Upload {

namespace {

bool InBank(const Protocol::FileTransfer::CFile& file, int bank)
{
    return bank == kAllBanks || file.GetBank() == bank;
}

} // namespace

void CollectBankFiles(const FileManager::CPartition& partition, int bank,
                      std::vector<Protocol::FileTransfer::SFileLocation>& locations)
{
    for (const auto& [location, file] : partition.GetFiles())
        if (InBank(*file, bank))
            locations.push_back(file->GetFileLocation());
}

std::size_t CountBankFiles(const FileManager::CPartition& partition, int bank)
{
    std::size_t count = 0;
    for (const auto& [location, file] : partition.GetFiles())
        count += InBank(*file, bank) ? 1 : 0;
    return count;
}

} // namespace Orsk::Upload

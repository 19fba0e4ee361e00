/*
 * Filters a partition's files down to one bank, or lets all of them through for kAllBanks, and
 * appends each match's location to the caller's list. The list is not cleared first, so several
 * calls can accumulate.
 */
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

} // namespace Orsk::Upload

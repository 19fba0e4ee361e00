/*
 * Counts the files of a partition that belong to a bank, and builds a bank's list row around that
 * count.
 */
#include "orsk/filemanager/bankrow.h"

#include <algorithm>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {

unsigned CountFilesInBank(const CPartition& partition, int bank)
{
    // A linear pass over the partition's files at each call; nothing is cached, so the count
    // follows the partition as it is now.
    return static_cast<unsigned>(std::count_if(partition.FilesBegin(), partition.FilesEnd(), [bank](const auto& entry) {
        return bank == SDownloadTarget::kEveryBank || entry.second->GetBank() == bank;
    }));
}

wxString BankRowText(const CPartition& partition, int bank, const wxString& noun)
{
    const Protocol::FileTransfer::SPartitionInfo& info = partition.GetProperties();
    wxString label;
    if (bank == SDownloadTarget::kEveryBank)
        label = wxS("All Banks");
    else if (bank >= 0 && static_cast<size_t>(bank) < info.RealBankCount())
        label = info.banks[static_cast<size_t>(bank)].GetLabel();
    const unsigned count = CountFilesInBank(partition, bank);
    return wxString::Format(wxS("%s (%u %s%s)"), label, count, noun, count == 1 ? wxString() : wxString(wxS("s")));
}

} // namespace Orsk::FileManager

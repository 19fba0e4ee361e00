// The rows of a bank list: each bank's label with the files that record it, and the row of
// every bank at once.
#include <gtest/gtest.h>

#include "orsk/filemanager/bankrow.h"
#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"

using Orsk::FileManager::BankRowText;
using Orsk::FileManager::CountFilesInBank;
using Orsk::FileManager::CPartition;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

// Three banks labelled A, B and C holding two, one and no files; the description names a
// fourth bank it has no record for.
CPartition Programs()
{
    SPartitionInfo info;
    info.index = 4;
    info.name = wxS("Program");
    info.bankCount = 3;
    for (int bank = 0; bank < 3; ++bank) {
        info.banks[bank].size = 16;
        info.banks[bank].SetLabel(wxString(wxUniChar('A' + bank)));
    }
    CPartition partition;
    partition.SetInfo(info);
    for (const SFileLocation& where : {SFileLocation(4, 0, 0), SFileLocation(4, 0, 5), SFileLocation(4, 1, 2)})
        partition.AddFile(CFile(where));
    return partition;
}

} // namespace

TEST(BankRow, EachBankShowsItsLabelAndTheFilesItHolds)
{
    struct SCase {
        int bank;
        unsigned count;
        const char* row;
    };
    const CPartition partition = Programs();
    for (const SCase& c : {SCase{0, 2, "A (2 programs)"}, SCase{1, 1, "B (1 program)"}, SCase{2, 0, "C (0 programs)"},
                           SCase{SDownloadTarget::kEveryBank, 3, "All Banks (3 programs)"},
                           SCase{3, 0, " (0 programs)"}, SCase{-1, 0, " (0 programs)"}}) {
        SCOPED_TRACE(c.bank);
        EXPECT_EQ(CountFilesInBank(partition, c.bank), c.count);
        EXPECT_EQ(BankRowText(partition, c.bank, wxS("program")), c.row);
    }
}

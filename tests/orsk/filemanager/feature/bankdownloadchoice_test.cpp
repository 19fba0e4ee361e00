// The bank download's choice over partitions whose description does not match the model's
// table, or whose sizes do not fit in 32 bits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/bankdownload/bankdownloadchoice.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocol/filetransfer/file.h"
#include "tests/support/containerwriter.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"

using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::Feature::CBankDownloadChoice;
using Orsk::FileManager::Feature::CFileList;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

class CAcceptingCommand : public Sorvel::Test::CPartitionsCommand {
public:
    bool CheckDownload(int, const CLocalFileCollection&, wxString&) override { return true; }
    bool CheckNewNames(const Locations&, const wxArrayString&, wxString&) override { return true; }
};

class BankChoice : public testing::Test {
protected:
    void Put(int bank, int location, const char* name)
    {
        const CFile record(SFileLocation(0, bank, location), name, 1, 100, Orsk::FileStream::STypeCode("upno"),
                           wxDateTime((time_t)1700000000), 600, 0, 1, 0);
        ASSERT_EQ(m_command.GetPartition(0)->AddFile(record), 0);
    }

    CLocalFileCollection Source(const wxString& relative, int bank)
    {
        // A container of the kind its extension names.
        const std::string type = relative.AfterLast('.').ToStdString();
        Sorvel::Test::WriteContainer(m_scratch.Path(relative), Sorvel::Test::SContainerFile{type, bank, 0, 1, "x"});
        CLocalFileCollection files;
        files.AddFile(m_scratch.Path(relative));
        return files;
    }

    Sorvel::Test::CScratchFolder m_scratch;
    CAcceptingCommand m_command;
    Sorvel::Test::CScriptedPrompt m_prompt;
};

} // namespace

// The model maps six piano banks through a table; an instrument that reports only four must
// not have rows that name banks it lacks.
TEST_F(BankChoice, TableEntriesBeyondTheInstrumentsBanksAreNotFollowed)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{3, 508, 120, 5, 0}), 0);
    m_command.AddPartition("Piano", {}, {"Bank A", "Bank B", "Bank C", "Bank D"});
    Put(3, 0, "Deep");
    Put(1, 0, "Bright");

    struct SCase {
        int initialBank;
        int row;
    };
    for (const SCase& c : {SCase{3, 0}, SCase{0, 3}, SCase{1, 1}, SCase{-1, 0}, SCase{7, 0}, SCase{-2, 0}}) {
        const CBankDownloadChoice choice(m_command, m_prompt, 0, c.initialBank, "piano", false);
        EXPECT_EQ(choice.GetSelectedRow(), c.row) << c.initialBank;
        EXPECT_EQ(choice.GetBankRows(),
                  (std::vector<wxString>{"Bank D (1 piano)", "Bank B (1 piano)", "Bank C (0 pianos)", "Bank A (0 pianos)"}));
    }
    CBankDownloadChoice choice(m_command, m_prompt, 0, -1, "piano", false);
    std::vector<int> banks;
    for (int row = 0; row < 4; ++row) {
        choice.SelectRow(row);
        banks.push_back(choice.GetSelectedBank());
    }
    EXPECT_EQ(banks, (std::vector<int>{3, 1, 2, 0}));
    choice.SelectRow(9);
    EXPECT_EQ(choice.GetSelectedRow(), 3) << "a row the list lacks changes nothing";
}

TEST_F(BankChoice, AFileOfNoBankBelongsInAFolderNamedUnknown)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{46, 100, 30, 10, 0}), 0);
    m_command.AddPartition("Program", {}, {"A", "B"});
    struct SCase {
        const char* path;
        int bank;
        bool bankFolders;
    };
    for (const SCase& c : {SCase{"one/Unknown/P.ub4p", -1, true}, SCase{"two/Unknown/P.ub4p", 9, true},
                           SCase{"three/A/P.ub4p", 0, true}, SCase{"four/a/P.ub4p", 0, false},
                           SCase{"five/B/P.ub4p", -1, false}}) {
        CFileList list(m_command, m_prompt, 0);
        list.SetSource(Source(c.path, c.bank));
        EXPECT_EQ(list.CheckFolders(), c.bankFolders) << c.path;
    }
}

// Free space of 4 GiB (65536 blocks of 64 KiB) reads as none in 32-bit arithmetic.
TEST_F(BankChoice, FreeSpaceBeyondFourGigabytesIsCountedInFull)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{46, 100, 30, 10, 0}), 0);
    Orsk::FileManager::CPartition& live = m_command.AddPartition("Program", {}, {"A", "B"});
    SPartitionInfo info = live.GetInfo();
    info.eraseBlockSize = 65536;
    info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = 65536;
    live.SetInfo(info);
    CBankDownloadChoice choice(m_command, m_prompt, 0, 0, "program", false);
    choice.SetSourceFiles(Source("big/P.ub4p", 0));
    EXPECT_EQ(choice.GetWarning(), "");
    EXPECT_TRUE(choice.IsDownloadEnabled());

    info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = 0;
    live.SetInfo(info);
    choice.SelectRow(1);
    EXPECT_EQ(choice.GetWarning(), "0.1 MB additional free space required.");
}

// A saved bank goes back into an instrument that reports no checksums: its program of the
// saved file's name, kind and size may hold other bytes (edited on the instrument since), so
// it is downloaded again rather than called already downloaded; only one whose bytes this
// program sent is known to be the saved file. Before, the dialog said "All programs are
// already downloaded." and the saved programs could not be put back.
TEST_F(BankChoice, AFileOfTheSavedNameAndSizeIsDownloadedUnlessItsBytesAreKnown)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{46, 100, 30, 10, 0}), 0);
    m_command.AddPartition("Program", {SPartitionInfo::FLAG_LOCATION_COUNTED}, {"A", "B"});
    const CLocalFileCollection saved = Source("saved/A/Jazz.ub4p", 0);
    const Orsk::FileStream::CMetaData& meta = *saved.At(0)->GetMetaData();
    const CFile held(SFileLocation(0, 0, 0), "Jazz", -1, meta.GetSize(), meta.GetType(),
                     wxDateTime((time_t)1700000000), meta.GetVersion(), 0, 1, 0);
    ASSERT_EQ(m_command.GetPartition(0)->AddFile(held), 0);
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "sent by this program" : "not known");
        if (sent)
            m_command.GetPartition(0)->GetSync().GetKnownContent().Record(held, {meta.GetCRC(), "", std::nullopt});
        CBankDownloadChoice choice(m_command, m_prompt, 0, 0, "program", false);
        choice.SetSourceFiles(saved);
        EXPECT_EQ(choice.GetFilesToDownload().Size(), sent ? 0u : 1u);
        EXPECT_EQ(choice.IsDownloadEnabled(), !sent);
        EXPECT_EQ(choice.GetWarning(), sent ? "All programs are already downloaded." : "") << choice.GetWarning();
    }
}

/*
 * Checks how the library sends cached and dropped files to an instrument and follows each one in
 * its download list until it has arrived, failed or been cancelled. No real transfer runs: the
 * fake command records every request and answers with a preset result, and the fake manager
 * records replacements and supplies dropped files. The tests then play the instrument's part by
 * adding files to its partitions, setting transfer flags, reporting arrivals or ending the
 * operation. The outcome is read through the library's download list, which is brought up to date
 * with the instrument when it is asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/partitionscommand.h"

using namespace Orsk::SoundLibrary;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::Protocol::FileTransfer::SFileLocation;
using namespace Sorvel::Test;

namespace {

// A single sound, so exactly one address resolves to the display name "Concert" and the type
// "piano". Other addresses in the tests are unknown to this catalogue.
const std::string kTransferList = ListDocument(R"(
<supported_devices><piano version="5" supported_devices="45"/></supported_devices>
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Grand" category="1,0">
      <instrument name="Concert">
        <item version="5.1"><file url="https://h/p/Concert_5.1.upno" size_kb="1"/></item>
      </instrument>
    </bank>
  </lib>
</sound_libraries>)");

// The instrument's live partitions; downloads are recorded and answered with a result.
class CDownloadsCommand : public CPartitionsCommand {
public:
    // Returns at once and puts nothing into a partition, so an accepted file is still missing on
    // the instrument until the test adds it.
    EResult DownloadFiles(const Orsk::FileManager::SDownloadTarget& target, const CLocalFileCollection& files,
                          EReplace replace) override
    {
        m_targets.push_back(target.location);
        // Each request is expected to carry one file. With any other number "?" is stored, which
        // makes a path comparison fail instead of reading past the end of the collection.
        m_files.push_back(files.Size() == 1 ? files.At(0)->GetFullPath() : wxString("?"));
        m_replace = replace;
        return m_result;
    }

    std::vector<SFileLocation> m_targets;
    std::vector<wxString> m_files;
    EReplace m_replace = REPLACE_NONE;
    // Set before the call it should affect, and kept for later calls until changed again.
    EResult m_result = RESULT_SUCCESS;
};

class CTransferManager : public IManager {
public:
    explicit CTransferManager(const wxString& cacheFolder) : m_cacheFolder(cacheFolder) {}
    wxString GetFileCacheFolder() const override { return m_cacheFolder; }
    Orsk::FileManager::ICommandEx* GetCommand() const override { return m_connected ? &m_command : nullptr; }
    // Claims success without copying anything; the cached file the tests use is written by SetUp()
    // instead.
    Orsk::FileManager::ECacheResult AddToFileCache(const wxString&, const wxString&) override { return Orsk::FileManager::CACHE_OK; }
    void ReplaceWithFile(const SFileLocation& target, const Orsk::FileManager::CLocalFilePtr& file) override
    {
        // Keeps the path rather than the pointer, so the check does not depend on how long the
        // library holds on to the file.
        m_replaced.emplace_back(target, file->GetFullPath());
    }
    void TakePendingFiles(CLocalFileCollection& files) override
    {
        // Overwrites the caller's collection and empties the pending one, so files are handed over
        // once and a second synchronisation finds none.
        files = m_pending;
        m_pending.Clear();
    }

    wxString m_cacheFolder;
    mutable CDownloadsCommand m_command;
    bool m_connected = true;
    std::vector<std::pair<SFileLocation, wxString>> m_replaced;
    CLocalFileCollection m_pending;
};

class InstrumentTransfer : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{45, 100, 1, 10, 0}), 0);
        // Program is partition 0 and Piano partition 1. Tests that need more add them, and those
        // get the indexes from 2 on.
        m_manager.m_command.AddPartition("Program");
        m_manager.m_command.AddPartition("Piano");
        // Written before any transfer, because a transfer is refused when the library has no
        // cached copy of the file.
        m_fixture.m_scratch.Write(Cached(), "piano");
        m_library.SetManager(&m_manager);
    }
    // The manager is destroyed before the library in m_fixture, so the library has to let go of it
    // here.
    void TearDown() override { m_library.SetManager(nullptr); }

    // More than a plain read: building the list makes the library look at the instrument again, so
    // a changed flag or a lost connection shows in the entries of the next call.
    std::vector<SDownloadStatus> List()
    {
        std::vector<SDownloadStatus> list;
        m_library.GetTransfers().GetDownloadList(list);
        return list;
    }

    CLibraryFixture m_fixture{kTransferList, std::nullopt};
    CSoundLibrary& m_library = m_fixture.Library();
    // Takes its cache folder from m_fixture, which therefore has to be declared first.
    CTransferManager m_manager{m_fixture.m_scratch.Path("cache")};
    const wxString m_url = "https://h/p/Concert_5.1.upno";
    // Where the cache keeps the file of m_url: in the folder of its place.
    static wxString Cached()
    {
        // A static function cannot read m_url, so the address is repeated here and both have to
        // change together. The cached name has a space where the address has an underscore:
        // "Concert_5.1.upno" is kept as "Concert 5.1.upno".
        return "cache/Data/" + CCachedFiles::FolderOf("https://h/p/Concert_5.1.upno") + "/Concert 5.1.upno";
    }
};

} // namespace

TEST_F(InstrumentTransfer, ACachedFileGoesToItsPartitionAndIsListedAsQueued)
{
    SFileLocation target;
    ASSERT_TRUE(m_library.GetTransfers().TransferToInstrument(m_url, target));
    // The target went in without a place, and the call filled in partition 1, which it found from
    // the file's extension.
    EXPECT_EQ(target, SFileLocation(1));
    ASSERT_EQ(m_manager.m_command.m_files.size(), 1u);
    EXPECT_EQ(m_manager.m_command.m_files[0], m_fixture.m_scratch.Path(Cached()));
    EXPECT_EQ(m_manager.m_command.m_replace, Orsk::FileManager::ICommand::REPLACE_ASK);
    // The worker's queue and the list's state are separate things: the worker does not hold this
    // address, while the list below shows the entry as DOWNLOAD_QUEUED because the instrument has
    // yet to take it.
    ASSERT_EQ(m_library.GetWorker().IsQueued(m_url), false);
    // Not planned on the instrument yet: still queued.
    const auto list = List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_displayName, "Concert");
    EXPECT_EQ(list[0].m_state, DOWNLOAD_QUEUED);

    // An instrument that already has the file counts as success. A place that names more than the
    // partition is passed on as given, here {1, 2, 3}.
    m_manager.m_command.m_result = Orsk::FileManager::ICommand::RESULT_UP_TO_DATE;
    SFileLocation given(1, 2, 3);
    EXPECT_TRUE(m_library.GetTransfers().TransferToInstrument(m_url, given));
    EXPECT_EQ(m_manager.m_command.m_targets.back(), SFileLocation(1, 2, 3));
    m_manager.m_command.m_result = Orsk::FileManager::ICommand::RESULT_FILE_SYSTEM_FULL;
    EXPECT_FALSE(m_library.GetTransfers().TransferToInstrument(m_url, given));
    EXPECT_EQ(List()[0].m_state, DOWNLOAD_TRANSFER_ERROR) << "a refused transfer is marked at once";
    EXPECT_EQ(List()[0].m_reason,
              Orsk::FileManager::ICommand::ResultText(Orsk::FileManager::ICommand::RESULT_FILE_SYSTEM_FULL));
}

TEST_F(InstrumentTransfer, NothingIsSentWithoutAnInstrumentOrACachedFile)
{
    SFileLocation target;
    // Two causes are kept apart: first the instrument is there but the file is not cached, then
    // the file is cached but the instrument is gone. Neither may leave a request, a replacement or
    // a list entry behind.
    EXPECT_FALSE(m_library.GetTransfers().TransferToInstrument("https://h/p/Other_1.0.upno", target));
    EXPECT_FALSE(m_library.GetTransfers().SubstituteOnInstrument({1, 0, 0}, "https://h/p/Other_1.0.upno"));
    m_manager.m_connected = false;
    EXPECT_FALSE(m_library.GetTransfers().TransferToInstrument(m_url, target));
    EXPECT_FALSE(m_library.GetTransfers().SubstituteOnInstrument({1, 0, 0}, m_url));
    EXPECT_TRUE(m_manager.m_command.m_files.empty());
    EXPECT_TRUE(m_manager.m_replaced.empty());
    EXPECT_TRUE(List().empty());
}

TEST_F(InstrumentTransfer, ASubstitutionIsHandedToTheReplaceFeature)
{
    // A substitution goes through the manager's ReplaceWithFile() with the exact place and the
    // cached path, not through DownloadFiles().
    ASSERT_TRUE(m_library.GetTransfers().SubstituteOnInstrument({1, 0, 4}, m_url));
    ASSERT_EQ(m_manager.m_replaced.size(), 1u);
    EXPECT_EQ(m_manager.m_replaced[0].first, SFileLocation(1, 0, 4));
    EXPECT_EQ(m_manager.m_replaced[0].second, m_fixture.m_scratch.Path(Cached()));
}

TEST_F(InstrumentTransfer, TheListFollowsTheInstrumentsTransferStates)
{
    SFileLocation target;
    ASSERT_TRUE(m_library.GetTransfers().TransferToInstrument(m_url, target));
    Orsk::Protocol::FileTransfer::CFile file({1, 0, 0}, "Concert 5.1", 1, 1024, Orsk::FileStream::STypeCode("upno"),
                                             wxDateTime::Now(), 500, 0, 1, 0);
    // Half done; the flags set below leave this value alone, so the last check expects m_done to
    // be half of m_size.
    file.SetProgress(50);
    ASSERT_EQ(m_manager.m_command.GetPartition(1)->AddFile(file), 0);
    struct SCase {
        int flag;
        int state;
    } cases[] = {{3, DOWNLOAD_TRANSFERRING}, {2, DOWNLOAD_ERASING}, {1, DOWNLOAD_QUEUED},
                 {4, DOWNLOAD_TRANSFERRED}};
    for (const SCase& c : cases) {
        Orsk::Protocol::FileTransfer::CFile* held = nullptr;
        // The flag is set on the entry looked up in the partition, not on the local file added
        // above. The assertion ends the test before a null held could be dereferenced.
        ASSERT_EQ(m_manager.m_command.GetPartition(1)->FindFileByName("Concert 5.1", held, false), 0);
        held->SetTransferFlag(c.flag);
        const auto list = List();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].m_state, c.state) << c.flag;
    }
    EXPECT_EQ(List()[0].m_done, List()[0].m_size / 2);
    // A finished transfer is not looked at again; a running one whose instrument went failed.
    m_manager.m_connected = false;
    EXPECT_EQ(List()[0].m_state, DOWNLOAD_TRANSFERRED);
    // Puts the finished entry back to running, so that the missing instrument matters to it again.
    m_library.GetDownloads().SetStatus(m_url, DOWNLOAD_TRANSFERRING, -1);
    EXPECT_EQ(List()[0].m_state, DOWNLOAD_TRANSFER_ERROR);
}

TEST_F(InstrumentTransfer, DroppedFilesAreListedUnderTheirPartition)
{
    // Becomes partition 2, next to Program and Piano. The two dropped files still have to be
    // listed under their own types.
    m_manager.m_command.AddPartition("Settings", {Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_FREE_FORM});
    const wxString program = m_fixture.m_scratch.Path("drop/Jazz.ul5p");
    WriteContainer(program, {"ul5p", 0, 0, 100, "program"});
    const wxString piano = m_fixture.m_scratch.Write("drop/Concert_5.1.upno", "piano");
    CLocalFileCollection dropped;
    dropped.AddFile(program);
    dropped.AddFile(piano);
    m_manager.m_pending = dropped;
    // The result is the number of files taken from the manager: 2 now and 0 at the end of the
    // test, when nothing is pending any more.
    EXPECT_EQ(m_library.GetTransfers().SyncLocalFiles(), 2);

    const auto list = List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_displayName, "Jazz");
    // A file outside the catalogue takes its partition's name as its type. The piano's lower-case
    // "piano" shows that its type came from the catalogue, since the partition is called "Piano".
    EXPECT_EQ(list[0].m_libraryType, "Program");
    EXPECT_EQ(list[0].m_url, wxString(Orsk::SoundLibrary::kDroppedFilePrefix) + "Jazz.ul5p");
    EXPECT_EQ(list[1].m_displayName, "Concert") << "a file of the catalogue takes its name";
    EXPECT_EQ(list[1].m_libraryType, "piano");
    // "Other.ul5p" was not dropped itself. Listing Jazz.ul5p tied its extension to partition 0,
    // and that now answers for other files with the same extension.
    EXPECT_EQ(m_library.GetMatcher().GetPartitionForFile("Other.ul5p"), 0) << "the extension is learned";
    EXPECT_EQ(m_library.GetTransfers().SyncLocalFiles(), 0);
}

// Once the instrument's operation has ended nothing is on its way: every entry says what came
// of it, none stays "Queued". A file dropped from the computer is found by the name its
// content gives it.
TEST_F(InstrumentTransfer, TheEndOfTheOperationSettlesEveryEntryOnItsWay)
{
    const wxString program = m_fixture.m_scratch.Path("drop/Take Five.ul5p");
    WriteContainer(program, {"ul5p", 0, 0, 100, "program"});
    // Plays the instrument having the file, with the given transfer flag, in partition 0.
    // ASSERT_EQ leaves only this lambda, so a failure is reported but the loop goes on.
    const auto add = [&](const char* name, int flag) {
        Orsk::Protocol::FileTransfer::CFile file({0, 0, 0}, name, 1, 100, Orsk::FileStream::STypeCode("ul5p"),
                                                 wxDateTime::Now(), 0, 0, 1, 0);
        file.SetTransferFlag(flag);
        ASSERT_EQ(m_manager.m_command.GetPartition(0)->AddFile(file), 0);
    };
    // A file that is there with flag 0 or 4 has arrived. Otherwise the entry fails with the
    // session's reason, or with a standard text if that is empty, unless the operation was
    // cancelled: then it is aborted and shows no reason, even though its flag still says queued.
    struct SCase {
        const char* what;
        int onInstrument;  // the file's transfer flag there; -1: not there
        bool cancelled;
        const char* reason;
        EDownloadState state;
        const char* shownReason;
    } cases[] = {
        {"arrived", 0, false, "", DOWNLOAD_TRANSFERRED, ""},
        {"arrived, its flag not yet cleared", 4, false, "", DOWNLOAD_TRANSFERRED, ""},
        {"never planned", -1, false, "", DOWNLOAD_TRANSFER_ERROR, "the instrument did not receive the file"},
        {"failed with the session's reason", -1, false, "File system is full", DOWNLOAD_TRANSFER_ERROR,
         "File system is full"},
        {"left queued by a failure", 1, false, "Timeout", DOWNLOAD_TRANSFER_ERROR, "Timeout"},
        {"cancelled", 1, true, "", DOWNLOAD_ABORTED, ""},
    };
    for (const SCase& c : cases) {
        // Both the partition and the list are emptied, so no case sees the file or the entry of
        // the one before.
        m_manager.m_command.GetPartition(0)->ClearFiles();
        m_library.GetDownloads().Clear(0);
        CLocalFileCollection dropped;
        dropped.AddFile(program);
        m_library.GetTransfers().AddDroppedFiles(dropped);
        // The name the library read from the file's content is then given to the file on the
        // instrument, since that is the name the entry is looked up by. The empty check keeps a
        // nameless entry from matching by accident.
        const wxString name = List().at(0).m_displayName;
        ASSERT_FALSE(name.empty()) << c.what;
        if (c.onInstrument >= 0)
            add(name.utf8_str(), c.onInstrument);
        m_library.GetTransfers().SettleTransfers(c.cancelled, c.reason);
        const SDownloadStatus entry = List().at(0);
        EXPECT_EQ(entry.m_state, c.state) << c.what;
        EXPECT_EQ(entry.m_reason, c.shownReason) << c.what;
    }
}

// The instrument may give a file another name than the file's own (an escape read back, a
// name it numbers or cuts): the step that took the file tells its arrival by the file sent,
// and the end of the operation leaves it arrived, never "Transfer Error". A library file is
// told by its cached copy, a dropped file by the file dropped, and no other file's arrival
// counts for either.
TEST_F(InstrumentTransfer, AFileIsArrivedWhenTheInstrumentTookItWhateverItsName)
{
    // In percent-encoding "%23" stands for "#", so an instrument that decodes the name would show
    // this file as "Take#2" and a search by its own name would miss it.
    const wxString program = m_fixture.m_scratch.Path("drop/Take%232.ul5p");
    WriteContainer(program, {"ul5p", 0, 0, 100, "program"});
    CLocalFileCollection dropped;
    dropped.AddFile(program);
    m_library.GetTransfers().AddDroppedFiles(dropped);
    SFileLocation target;
    // Puts a library file next to the dropped one, so the checks can tell whether an arrival
    // settles the right entry and leaves the other alone.
    ASSERT_TRUE(m_library.GetTransfers().TransferToInstrument(m_url, target));
    const auto state = [&](const wxString& url) {
        for (const SDownloadStatus& entry : List())
            if (entry.m_url == url)
                return entry.m_state;
        // No real state has this value, so an entry missing from the list fails the comparison
        // instead of passing for some state.
        return EDownloadState(-1);
    };
    const wxString droppedUrl = wxString(kDroppedFilePrefix) + "Take%232.ul5p";

    // Neither a different file in the same folder nor an empty path may settle an entry.
    m_library.GetTransfers().OnFileArrived(m_fixture.m_scratch.Path("drop/Other.ul5p"));
    m_library.GetTransfers().OnFileArrived(wxString());
    EXPECT_EQ(state(droppedUrl), DOWNLOAD_QUEUED) << "another file arrived";
    EXPECT_EQ(state(m_url), DOWNLOAD_QUEUED);

    m_library.GetTransfers().OnFileArrived(program);
    EXPECT_EQ(state(droppedUrl), DOWNLOAD_TRANSFERRED);
    EXPECT_EQ(state(m_url), DOWNLOAD_QUEUED) << "the library file is still on its way";
    m_library.GetTransfers().OnFileArrived(m_fixture.m_scratch.Path(Cached()));
    // Neither file was added to a partition, so a search by name would find nothing and mark both
    // as errors. They stay transferred because their arrival was reported before the operation
    // ended.
    m_library.GetTransfers().SettleTransfers(false, "");
    for (const SDownloadStatus& entry : List()) {
        EXPECT_EQ(entry.m_state, DOWNLOAD_TRANSFERRED) << entry.m_url;
        EXPECT_EQ(entry.m_done, entry.m_size) << entry.m_url;
        EXPECT_EQ(entry.m_reason, "") << entry.m_url;
    }
}

TEST_F(InstrumentTransfer, ALearnedPartitionOutsideTheInstrumentIsForgotten)
{
    CPartitionsCommand& command = m_manager.m_command;
    // These follow Program and Piano as partitions 2, 3 and 4, so Settings is 4, the index the
    // library learns from the dropped file.
    for (const char* name : {"Samp Lib", "Live", "Settings"})
        command.AddPartition(name);
    const wxString settings = m_fixture.m_scratch.Path("drop/Setup.ul5t");
    WriteContainer(settings, {"ul5t", 0, 0, 100, "s"});
    CLocalFileCollection dropped;
    dropped.AddFile(settings);
    m_library.GetTransfers().AddDroppedFiles(dropped);
    EXPECT_EQ(m_library.GetMatcher().GetPartitionForFile("x.ul5t"), 4);

    // Another instrument with fewer partitions.
    CTransferManager smaller(m_manager.m_cacheFolder);
    // Only index 0 exists on this instrument. The learned index 4 lies beyond it, so the answer
    // has to be -1 and not a partition that is not there.
    smaller.m_command.AddPartition("Program");
    m_library.SetManager(&smaller);
    EXPECT_EQ(m_library.GetMatcher().GetPartitionForFile("x.ul5t"), -1);
    // The library lets go of a manager when it is given another one: hand back the fixture's
    // before this one goes, as the program does before it drops an instrument's manager.
    m_library.SetManager(&m_manager);
}

// With no partitions to ask, the type stays empty, but the file still gets its entry and its
// display name.
TEST_F(InstrumentTransfer, WithoutAnInstrumentDroppedFilesAreListedAsTheyAre)
{
    m_manager.m_connected = false;
    const wxString program = m_fixture.m_scratch.Path("drop/Jazz.ul5p");
    WriteContainer(program, {"ul5p", 0, 0, 100, "program"});
    CLocalFileCollection dropped;
    dropped.AddFile(program);
    m_library.GetTransfers().AddDroppedFiles(dropped);
    std::vector<SDownloadStatus> list;
    m_library.GetTransfers().GetDownloadList(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_displayName, "Jazz");
    EXPECT_EQ(list[0].m_libraryType, "");
}

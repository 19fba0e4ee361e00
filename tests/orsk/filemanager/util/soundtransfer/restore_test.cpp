#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/transfercheck/irestore.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/userenvironment.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using namespace Sorvel::Test;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SDepSpec;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

enum EPartition { PROGRAM = 0, PIANO = 1, SAMPLES = 2 };

// The instrument's partitions, recording what is deleted and what is downloaded.
class CRecordingCommand : public CPartitionsCommand {
public:
    EResult Delete(const Locations& locations) override
    {
        deleted.insert(deleted.end(), locations.begin(), locations.end());
        return RESULT_SUCCESS;
    }
    EResult DownloadFiles(const SDownloadTarget&, const CLocalFileCollection& files, EReplace) override
    {
        if (refusal != RESULT_SUCCESS)
            return refusal;
        for (const CLocalFilePtr& file : files)
            downloaded.push_back(file->GetFullName());
        return RESULT_SUCCESS;
    }
    wxString GetErrorDetail() override { return refusal == RESULT_SUCCESS ? wxString() : wxString("Bank is full"); }
    // The partitions take what the test serves; the files are read as the instrument would.
    bool CheckDownload(int, const CLocalFileCollection&, wxString&) override { return true; }

    // Another number once the instrument was swapped for another.
    std::optional<unsigned> GetConnectionSerial() const override { return serial; }
    // The listing a run's end check asks for; its end is the test's to tell.
    EResult RefreshAllPartitions() override
    {
        ++listings;
        return RESULT_SUCCESS;
    }

    Locations deleted;
    std::vector<wxString> downloaded;
    unsigned serial = 1;
    int listings = 0;
    EResult refusal = RESULT_SUCCESS;  // what a download answers
};

class CManager : public CCacheFolderManager {
public:
    CManager(const wxString& folder, CRecordingCommand& command) : CCacheFolderManager(folder), m_command(command) {}
    ICommandEx* GetCommand() const override { return &m_command; }

private:
    CRecordingCommand& m_command;
};

class COwner : public IRestore {
public:
    void OnRestoreMessage(const wxString& text) override { messages.push_back(text); }
    void OnRestoreProgress(int percent) override { progress.push_back(percent); }

    std::vector<wxString> messages;
    std::vector<int> progress;
};

// A stage piano whose program partition names samples, a sample library of bytes, and a
// sound library that lists two samples on a local server.
class Restore : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{45, 100, 1, 10, 0}), 0);
        m_command.AddPartition("Program", {SPartitionInfo::FLAG_DEPENDENCIES}, {"1", "2"});
        m_command.AddPartition("Piano");
        m_command.AddPartition("Samp Lib");
        SetFree(100000);
        m_fixture.ServeFile("Violin.usmp4", Sound(200));
        m_fixture.ServeFile("Cello.usmp4", Sound(3000));
        m_fixture.ServeFile("Warm Strings.usmp4", Sound(200));
        m_fixture.ServeFile("Soft Pad.usmp4", Sound(200));
        // Served whole, but not a file the instrument can read.
        m_fixture.ServeFile("Broken.usmp4", std::string(3000, 'b'));
        m_fixture.Update(true);
        m_library.SetManager(&m_manager);
        m_restore.SetCommand(&m_command);
    }
    void TearDown() override
    {
        WaitIdle(m_library);
        m_library.SetManager(nullptr);
    }

    // A sample file of the model's library, of at least size bytes, as the library serves it.
    std::string Sound(size_t size)
    {
        const Orsk::Product::CFileSpec& spec =
            Orsk::Product::GetProduct()->GetPartition("Samp Lib").GetKinds().GetPrimarySpecs().At(0);
        SContainerFile sound;
        sound.type = spec.GetType().ToString().ToStdString();
        sound.version = std::max(spec.GetMinVersion(), 0);
        sound.bank = -1;
        sound.location = -1;
        sound.payload = KindPayload(sound.type, sound.version, size);
        const wxString path = m_fixture.m_scratch.Path("made.usmp4");
        WriteContainer(path, sound);
        std::ifstream in(path.fn_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void SetFree(int32_t bytes)
    {
        SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetProperties();
        info.eraseBlockSize = 1;
        info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = bytes;
        m_command.GetPartition(SAMPLES)->SetInfo(info);
    }
    void Sample(int location, const wxString& name, int32_t size, int32_t crc = 1)
    {
        const CFile record(SFileLocation(SAMPLES, 0, location), name, crc, size, Orsk::FileStream::STypeCode("usmp"),
                           wxDateTime((time_t)1700000000), 400, 0, 1, 0);
        ASSERT_EQ(m_command.GetPartition(SAMPLES)->AddFile(record), 0);
    }
    // A partition with no room but for the unused sample "Old", whose deletion the user
    // agrees to when the restore of the sound asks.
    void RestoreAfterAgreedDeletion(const wxString& sound)
    {
        SetFree(100);
        Sample(0, "Old", 4000);
        m_restore.SetAskRemovals([](const CSuggestedFileList&, const wxString&, const wxString&) { return true; });
        m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_YES);
        EXPECT_EQ(m_restore.Restore({{sound, SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_QUEUED);
    }

    CUserEnvironment m_home;
    CRecordingCommand m_command;
    CLibraryFixture m_fixture{std::nullopt, ListDocument(R"(
<sound_libraries><lib name="Samples" type="sample"><bank name="Strings" category="1,0">
  <instrument name="Violin"><item version="4.0"><file url="{base}/Violin.usmp4" size_kb="1"/></item></instrument>
  <instrument name="Cello"><item version="4.0"><file url="{base}/Cello.usmp4" size_kb="3"/></item></instrument>
  <instrument name="Warm Strings"><item version="4.0"><file url="{base}/Warm%20Strings.usmp4" size_kb="1"/></item></instrument>
  <instrument name="Soft Pad"><item version="4.0"><file url="{base}/Soft Pad.usmp4" size_kb="1"/></item></instrument>
  <instrument name="Unserved"><item version="4.0"><file url="{base}/Unserved.usmp4" size_kb="3"/></item></instrument>
  <instrument name="Broken"><item version="4.0"><file url="{base}/Broken.usmp4" size_kb="3"/></item></instrument>
  <instrument name="Big"><item version="4.0"><file url="{base}/Big.usmp4" size_kb="3"/></item></instrument>
</bank></lib></sound_libraries>)")};
    Orsk::SoundLibrary::CSoundLibrary& m_library = m_fixture.Library();
    CManager m_manager{m_fixture.m_scratch.Path("cache"), m_command};
    CScriptedPrompt m_prompt;
    COwner m_owner;
    CRestore m_restore{&m_owner, m_prompt, CreatorOf("Sorvel", 1), &m_library};
};

} // namespace

TEST_F(Restore, WithoutAManagerNothingHappens)
{
    CRestore restore(&m_owner, m_prompt, CreatorOf("Sorvel", 1), &m_library);
    EXPECT_EQ(restore.Restore({{"Violin", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_NOT_QUEUED);
}

// Sounds the library knows are fetched and go into the instrument; the others are named
// in one notice, and the run's end says that they are still missing, never "successfully".
TEST_F(Restore, KnownSoundsComeBackUnknownOnesAreNamed)
{
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_OK);
    EXPECT_EQ(m_restore.Restore({{"Violin", SAMPLES}, {"Nowhere", SAMPLES}, {"Gone", SAMPLES}}, {}, PROGRAM),
              CRestore::RESTORE_QUEUED);
    ASSERT_EQ(m_prompt.GetMessages().size(), 1u);
    EXPECT_EQ(m_prompt.GetMessages()[0].text,
              "The following missing dependencies could not be found in the Sound Library \n\nGone\nNowhere\n");
    ASSERT_TRUE(PumpUntil([&] { return !m_command.downloaded.empty(); }));
    EXPECT_EQ(m_command.downloaded, std::vector<wxString>{"Violin.usmp4"});
    EXPECT_TRUE(m_command.deleted.empty());
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return m_command.listings == 1; }));
    m_restore.OnSessionState(ICallback::STATE_BUSY, "Busy");
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return !m_restore.IsRunning(); }));
    EXPECT_EQ(m_owner.messages.back(),
              "Restored 1 of 3 missing sounds; \"Gone\", \"Nowhere\" could not be found in the Sound Library.");

    // None of them in the library: the notice, and a status that promises nothing.
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_OK);
    EXPECT_EQ(m_restore.Restore({{"Nowhere", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_QUEUED);
    EXPECT_FALSE(m_restore.IsRunning());
    EXPECT_EQ(m_owner.messages.back(), "Nothing was restored: the Sound Library holds none of the missing sounds.");
}

// Without the space, the suggested removals are shown; the user may cancel, decline the
// deletion, or agree, and then exactly the suggested files go before the sound comes.
TEST_F(Restore, WhenSpaceRunsOutTheSuggestedFilesGoFirst)
{
    SetFree(100);
    Sample(0, "Old", 4000);
    Sample(1, "Older", 4000);
    int asked = 0;
    bool agree = false;
    m_restore.SetAskRemovals([&](const CSuggestedFileList& list, const wxString& item, const wxString& plural) {
        ++asked;
        EXPECT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(item, "program");
        EXPECT_EQ(plural, "pianos/samples");
        return agree;
    });
    EXPECT_EQ(m_restore.Restore({{"Cello", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_NOT_QUEUED);
    EXPECT_EQ(asked, 1);

    agree = true;
    m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_NO);
    EXPECT_EQ(m_restore.Restore({{"Cello", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_DECLINED);
    EXPECT_EQ(m_owner.messages.back(), "Delete cancelled");
    const wxString suggested = m_restore.GetSuggestedFiles().GetSuggested().at(0).name;
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Are you sure you want to delete " + suggested + "?");
    EXPECT_TRUE(m_prompt.GetMessages().back().noDefault);
    EXPECT_TRUE(m_command.deleted.empty());

    m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_YES);
    EXPECT_EQ(m_restore.Restore({{"Cello", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_QUEUED);
    EXPECT_TRUE(m_command.deleted.empty()) << "nothing goes before the sound is fetched";
    ASSERT_TRUE(PumpUntil([&] { return !m_command.deleted.empty(); }));
    ASSERT_EQ(m_command.deleted.size(), 1u);
    EXPECT_EQ(m_command.deleted[0], m_restore.GetSuggestedFiles().GetSuggested().at(0).location);
    // The sound waits for the end of the deletion: the room check of its transfer must see it.
    PumpPending();
    EXPECT_TRUE(m_command.downloaded.empty());
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return !m_command.downloaded.empty(); }));
    EXPECT_EQ(m_command.downloaded, std::vector<wxString>{"Cello.usmp4"});
}

// A sound already in the library's cache waits for the deletion too.
TEST_F(Restore, ACachedSoundIsSentOnlyOnceTheDeletionIsDone)
{
    const wxString cello = m_library.GetUrlForFile("Cello");
    m_library.DownloadWithCallback(cello, nullptr, 0);
    ASSERT_TRUE(WaitIdle(m_library));
    ASSERT_TRUE(m_library.GetCachedFiles().IsCached(cello));
    RestoreAfterAgreedDeletion("Cello");
    PumpPending();
    EXPECT_EQ(m_command.deleted, std::vector<SFileLocation>{SFileLocation(SAMPLES, 0, 0)});
    EXPECT_TRUE(m_command.downloaded.empty());
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return !m_command.downloaded.empty(); }));
    EXPECT_EQ(m_command.downloaded, std::vector<wxString>{"Cello.usmp4"});
}

// A sound that cannot follow the agreed delete, because its download failed, the file the
// library sent is damaged, it needs more room than the delete gives or its name is longer
// than the partition takes, leaves the sound to delete where it is; one box says why the
// sound did not come, and the status is no success.
TEST_F(Restore, NothingIsDeletedForASoundThatCannotFollow)
{
    const struct {
        const char* sound;
        const char* why;
    } cases[] = {
        {"Unserved", "\"Unserved\": the download from the Sound Library failed"},
        {"Broken", "\"Broken\": The file \"Broken.usmp4\" is not an instrument file"},
        {"Big", "\"Big\": there is no room for it on the instrument, even with the sounds agreed to be removed ("},
        {"Warm Strings", "\"Warm Strings\": its name is longer than the 10 characters the instrument takes."},
    };
    m_fixture.ServeFile("Big.usmp4", Sound(9000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        m_command.GetPartition(SAMPLES)->ClearFiles();
        SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetProperties();
        info.maxNameLength = 10;
        m_command.GetPartition(SAMPLES)->SetInfo(info);
        RestoreAfterAgreedDeletion(c.sound);
        ASSERT_TRUE(WaitIdle(m_library));
        ASSERT_TRUE(PumpUntil([&] { return m_command.listings == 1; }));
        m_prompt.ExpectMessage("Restore error", Orsk::Prompt::ANSWER_OK);
        m_restore.OnSessionState(ICallback::STATE_BUSY, "Busy");
        m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
        ASSERT_TRUE(PumpUntil([&] { return !m_restore.IsRunning(); }));
        EXPECT_TRUE(m_command.deleted.empty());
        EXPECT_TRUE(m_command.downloaded.empty());
        const wxString box = m_prompt.GetMessages().back().text;
        EXPECT_TRUE(box.StartsWith(wxString("Not restored:\n") + c.why)) << box;
        EXPECT_FALSE(box.Contains("Deleted")) << box;
        EXPECT_EQ(m_owner.messages.back(), "Restore of missing sounds failed.");
        m_command.listings = 0;
    }
}

// Of two sounds, one fails to come: the other fits without the agreed delete, which is not
// made.
TEST_F(Restore, ADeleteIsMadeOnlyWhereTheSoundsThatCameNeedIt)
{
    SetFree(3400);
    Sample(0, "Old", 4000);
    m_restore.SetAskRemovals([](const CSuggestedFileList&, const wxString&, const wxString&) { return true; });
    m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_YES);
    EXPECT_EQ(m_restore.Restore({{"Cello", SAMPLES}, {"Unserved", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_QUEUED);
    ASSERT_TRUE(WaitIdle(m_library));
    ASSERT_TRUE(PumpUntil([&] { return m_command.listings == 1; }));
    EXPECT_TRUE(m_command.deleted.empty());
    EXPECT_EQ(m_command.downloaded, std::vector<wxString>{"Cello.usmp4"});
}

// The instrument refuses the sound after the delete made room for it: the one box names what
// was deleted and why the sound did not come.
TEST_F(Restore, ASendRefusedAfterTheDeleteIsToldWithWhatWasDeleted)
{
    m_command.refusal = ICommand::RESULT_FILE_SYSTEM_FULL;
    RestoreAfterAgreedDeletion("Cello");
    ASSERT_TRUE(WaitIdle(m_library));
    ASSERT_TRUE(PumpUntil([&] { return !m_command.deleted.empty(); }));
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return m_command.listings == 1; }));
    m_prompt.ExpectMessage("Restore error", Orsk::Prompt::ANSWER_OK);
    m_restore.OnSessionState(ICallback::STATE_BUSY, "Busy");
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return !m_restore.IsRunning(); }));
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Deleted to make room: \"Old\".\n\nNot restored:\n\"Cello\": Bank is full");
    EXPECT_EQ(m_owner.messages.back(), "Restore of missing sounds failed.");
}

// The instrument goes while the sound waits for the deletion: the run ends at once, and its
// box says what was deleted and that the sound was not sent.
TEST_F(Restore, AnUnplugEndsTheRunNamingWhatWasDeleted)
{
    RestoreAfterAgreedDeletion("Cello");
    ASSERT_TRUE(WaitIdle(m_library));
    PumpPending();
    m_prompt.ExpectMessage("Restore error", Orsk::Prompt::ANSWER_OK);
    m_restore.OnSessionState(ICallback::STATE_DISCONNECTED, "");
    EXPECT_FALSE(m_restore.IsRunning());
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "The instrument was disconnected, so what it holds now could not be checked.\n\nDeleted to make room: "
              "\"Old\".\n\nNot restored:\n\"Cello\": not sent.");
    EXPECT_EQ(m_command.listings, 0);
    PumpPending();
    EXPECT_TRUE(m_command.downloaded.empty());
}

// A Cancel while the sound waits for the deletion: the sound is not sent, the instrument is
// listed again, and the box says that the restore was cancelled and what it deleted.
TEST_F(Restore, ACancelStopsTheSoundsNotSentAndTheRunStillListsTheInstrument)
{
    RestoreAfterAgreedDeletion("Cello");
    ASSERT_TRUE(WaitIdle(m_library));
    PumpPending();
    m_restore.OnSessionState(ICallback::STATE_FAILED, "Cancelled");
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return m_command.listings == 1; }));
    m_prompt.ExpectMessage("Restore error", Orsk::Prompt::ANSWER_OK);
    m_restore.OnSessionState(ICallback::STATE_BUSY, "Busy");
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return !m_restore.IsRunning(); }));
    EXPECT_TRUE(m_command.downloaded.empty());
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "Deleted to make room: \"Old\".\n\nNot restored:\n\"Cello\": not sent, as the restore was cancelled."
              "\n\nThe restore was cancelled.");
}

// A sound the instrument refuses is named, never by the path of the library's cache: in the
// run's box, and, outside a run (a bundle's), in a box of its own.
TEST_F(Restore, ARefusedSoundIsNamedWithTheReasonAndNoPath)
{
    m_command.refusal = ICommand::RESULT_FILE_SYSTEM_FULL;
    EXPECT_EQ(m_restore.Restore({{"Violin", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_QUEUED);
    ASSERT_TRUE(WaitIdle(m_library));
    PumpPending();
    EXPECT_EQ(m_command.listings, 1) << "the listing follows the last sound, sent or not";
    m_prompt.ExpectMessage("Restore error", Orsk::Prompt::ANSWER_OK);
    m_restore.OnSessionState(ICallback::STATE_BUSY, "Busy");
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return !m_restore.IsRunning(); }));
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Not restored:\n\"Violin\": Bank is full");

    m_prompt.ExpectMessage("Restore error", Orsk::Prompt::ANSWER_OK);
    EXPECT_FALSE(m_restore.RestoreFile(m_library.GetUrlForFile("Violin"), SFileLocation(-1, -1, -1)));
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Unable to restore \"Violin\": Bank is full");
}

// Every sound sent and the instrument listed again as it must be: the run says so.
TEST_F(Restore, ARunEndsSuccessfullyAfterItsListing)
{
    EXPECT_EQ(m_restore.Restore({{"Violin", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_QUEUED);
    ASSERT_TRUE(PumpUntil([&] { return !m_command.downloaded.empty(); }));
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return m_command.listings == 1; }));
    EXPECT_EQ(m_restore.Restore({{"Cello", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_NOT_QUEUED) << "one run at a time";
    // A ready the session sent before the listing started ends nothing: the end is read from
    // the listing, or programs would still lack the sounds just sent.
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    PumpPending();
    EXPECT_TRUE(m_restore.IsRunning());
    m_restore.OnSessionState(ICallback::STATE_BUSY, "Busy");
    m_restore.OnSessionState(ICallback::STATE_READY, "Ready");
    ASSERT_TRUE(PumpUntil([&] { return !m_restore.IsRunning(); }));
    // The recording command lists no partition: nothing differs, and nothing was lost.
    EXPECT_EQ(m_owner.messages.back(), "Restored 1 missing sound successfully.");
}

// The instrument is swapped for another while the restore waits for the user: the notice of
// sounds the library lacks, or the choice of files to remove. Nothing is deleted or sent to
// the new instrument by what was found on the old one, and the user reads why.
TEST_F(Restore, AQuestionAnsweredAfterTheInstrumentWasSwappedRestoresNothing)
{
    SetFree(100);
    Sample(0, "Old", 4000);
    Sample(1, "Older", 4000);
    const wxString changed = "The instrument changed while the restore waited for an answer, so nothing was restored.";
    const auto swap = [&] { ++m_command.serial; };
    // The choice of files to remove, agreed or closed: no question whether to delete them
    // follows, only the box.
    for (const bool agreed : {true, false}) {
        m_restore.SetAskRemovals([&](const CSuggestedFileList&, const wxString&, const wxString&) {
            swap();
            return agreed;
        });
        const size_t asked = m_prompt.GetMessages().size();
        m_prompt.ExpectMessage("Restore", Orsk::Prompt::ANSWER_OK);
        EXPECT_EQ(m_restore.Restore({{"Cello", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_NOT_QUEUED);
        ASSERT_EQ(m_prompt.GetMessages().size(), asked + 1) << "agreed " << agreed;
        EXPECT_EQ(m_prompt.GetMessages().back().text, changed);
    }

    SetFree(100000);
    m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
        if (message.text.StartsWith("The following missing dependencies"))
            swap();
    };
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_OK);
    m_prompt.ExpectMessage("Restore", Orsk::Prompt::ANSWER_OK);
    EXPECT_EQ(m_restore.Restore({{"Violin", SAMPLES}, {"Nowhere", SAMPLES}}, {}, PROGRAM), CRestore::RESTORE_NOT_QUEUED);
    EXPECT_EQ(m_prompt.GetMessages().back().text, changed);

    EXPECT_TRUE(WaitIdle(m_library));
    PumpPending();
    EXPECT_TRUE(m_command.deleted.empty());
    EXPECT_TRUE(m_command.downloaded.empty());
}

// A file that changed after the suggestion was made is not deleted.
TEST_F(Restore, AFileThatChangedSinceTheSuggestionStays)
{
    SetFree(0);
    Sample(0, "A", 2000, 1);
    Sample(1, "B", 2000, 2);
    m_restore.PrepareSuggestions(*m_command.GetPartition(SAMPLES), {});
    EXPECT_FALSE(m_restore.SuggestRemovals(*m_command.GetPartition(SAMPLES), {}, 4000));
    ASSERT_EQ(m_restore.GetSuggestedFiles().GetCount(), 2u);
    ASSERT_EQ(m_command.GetPartition(SAMPLES)->RemoveFile(SFileLocation(SAMPLES, 0, 1)), 0);
    Sample(1, "B", 2000, 3);
    EXPECT_EQ(m_restore.DeleteSuggested(), CRestore::DELETE_QUEUED);
    EXPECT_EQ(m_command.deleted, std::vector<SFileLocation>{SFileLocation(SAMPLES, 0, 0)});
}

TEST_F(Restore, SizesAreCountedAsThePartitionCountsThem)
{
    EXPECT_EQ(m_restore.GetLibraryItemSize("Nowhere", SAMPLES), -1);
    EXPECT_EQ(m_restore.GetLibraryItemSize("Violin", SAMPLES), 1024);  // the list's size
    SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetProperties();
    info.eraseBlockSize = 4096;
    info.secondProperty = 100;
    m_command.GetPartition(SAMPLES)->SetInfo(info);
    EXPECT_EQ(m_restore.GetLibraryItemSize("Violin", SAMPLES), 4096);
    EXPECT_EQ(m_restore.BlockAlignedSize(SAMPLES, 4000), 8192u);
    EXPECT_EQ(m_restore.BlockAlignedSize(SAMPLES, 5'000'000'000), 5'000'003'584u);
}

// Names with blanks are found whether the list escapes them in the address or not, and the
// file fetched keeps the name the programs use.
TEST_F(Restore, SoundsWhoseNamesHoldBlanksAreFoundHoweverTheListWritesTheirAddress)
{
    EXPECT_EQ(m_restore.Restore({{"Warm Strings", SAMPLES}, {"Soft Pad", SAMPLES}}, {}, PROGRAM),
              CRestore::RESTORE_QUEUED);
    EXPECT_TRUE(m_prompt.GetMessages().empty()) << m_prompt.GetMessages().front().text;
    ASSERT_TRUE(PumpUntil([&] { return m_command.downloaded.size() == 2; }));
    EXPECT_EQ(m_command.downloaded, (std::vector<wxString>{"Soft Pad.usmp4", "Warm Strings.usmp4"}));
}

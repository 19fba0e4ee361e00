// Missing sounds of a virtual instrument come back from the sound library, served by a
// local HTTPS server, through the session; when space runs out the suggested sounds go
// first.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/app.h>
#include <wx/radiobut.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/autodelete/autodeletedialog.h"
#include "orsk/filemanager/util/autodelete/autodeletepage.h"
#include "orsk/filemanager/util/transfercheck/irestore.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "sim/modelprofiles.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/codec/samplefiles.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/eventpump.h"
#include "tests/support/recordinglauncher.h"
#include "tests/support/server/libraryserver.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using namespace Sorvel::Test;

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

// Acts out a click without a mouse. The event is built by hand and handled before the function
// returns, so its effects are in place for the caller's next statement. The control must not be
// null, since its id is read.
void Click(wxWindow* control)
{
    // SetValue() sends no event, and an event made by hand does not move the selection, so a radio
    // button needs both. The value comes first, so that a handler reading it finds the new choice.
    auto* radio = dynamic_cast<wxRadioButton*>(control);
    if (radio != nullptr)
        radio->SetValue(true);
    // Whatever is not a radio button is clicked as a push button.
    wxCommandEvent event(radio != nullptr ? wxEVT_RADIOBUTTON : wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    // Going through GetEventHandler() lets handlers pushed onto the window see the event first, as
    // they would for a real click.
    control->GetEventHandler()->ProcessEvent(event);
}

// Keeps the messages of a run in order, so that a test can read the last one as the outcome.
class COwner : public IRestore {
public:
    void OnRestoreMessage(const wxString& text) override { messages.push_back(text); }
    void OnRestoreProgress(int) override {}
    std::vector<wxString> messages;
};

class RestoreSession : public testing::Test, public CSessionFixture {
protected:
    // The local server's certificate has to be accepted by the HTTPS client: SSL_CERT_FILE names
    // the server's own CA file, and CURL_CA_BUNDLE is overridden with no value so that it names no
    // other one.
    RestoreSession()
        : m_server(m_served.Path(""), CLibraryServer::ETls::TRUSTED),
          m_ca("SSL_CERT_FILE", std::string(m_server.GetCaFile().utf8_str())), m_bundle("CURL_CA_BUNDLE", std::nullopt)
    {
    }

    // Serves a real format-3 sample as "Violin.usmp3" and lists it with its size.
    void ServeViolin()
    {
        const Orsk::FileManager::CLocalFilePtr sample =
            WriteSample(m_served, "Violin.usmp3", Orsk::Codec::SCodecFormat(3, 0, 2, 12), 6000);
        m_violinSize = int(sample->GetSize());
        // The list states the size in whole units of 1024 bytes, rounded up: 6144 bytes give (6144
        // + 1023) / 1024 = 6, and 6145 give 7. The sample is thus never listed as smaller than it
        // is.
        m_library = std::make_unique<CLibraryFixture>(
            ListDocument(R"(<sound_libraries><lib name="Samples" type="sample"><bank name="Strings" category="1,0">
              <instrument name="Violin"><item version="3.0"><file url=")" +
                         m_server.Url("/Violin.usmp3") + R"(" size_kb=")" + std::to_string((m_violinSize + 1023) / 1024) +
                         R"("/></item></instrument></bank></lib></sound_libraries>)"),
            std::nullopt);
    }

    // Gives the index of the first partition with this name, or -1 when there is none. The
    // partitions are those of the session, so it is of use only after Connect().
    int PartitionNamed(const wxString& name)
    {
        for (int index = 0; index < Commands().GetPartitionCount(); ++index)
            if (Commands().GetPartition(index)->GetName() == name)
                return index;
        return -1;
    }

    // The session's states reach the run as the librarian pane passes them on; null: no more.
    void Follow(CRestore* restore)
    {
        // The callback below holds a plain pointer to the restore, so it must be cleared before
        // that object goes. The tests call Follow(nullptr) inside the block that owns the
        // CRestore.
        if (restore == nullptr) {
            m_window.m_listener.m_onLine = nullptr;
            return;
        }
        // The line only tells that a state has arrived; its values are taken from the newest entry
        // of m_states. This relies on the listener having stored the entry by the time it reports
        // the line.
        m_window.m_listener.m_onLine = [this, restore](const std::string& line) {
            if (line.rfind("StateChanged", 0) == 0)
                restore->OnSessionState(Orsk::FileManager::ICallback::EState(m_window.m_listener.m_states.back().state),
                                        m_window.m_listener.m_states.back().text);
        };
    }

    bool Holds(int partition, const wxString& name)
    {
        Orsk::Protocol::FileTransfer::CFile* file = nullptr;
        // Any other result counts as not held, so false covers a failed lookup as well as an
        // absent file.
        return Commands().GetPartition(partition)->FindFileByName(name, file, false) == CPartition::PARTITION_DONE;
    }

    // The order of these members matters. They are built from top to bottom: the folder before the
    // server that serves it, and the server before m_ca, which takes the CA file from it. They go
    // in reverse, so the library is gone before the server and the environment it was used with.
    CScratchFolder m_served;
    CLibraryServer m_server;
    CEnvOverride m_ca;
    CEnvOverride m_bundle;
    // Empty until ServeViolin() fills it, because the list needs the server's URL and the size of
    // the written sample.
    std::unique_ptr<CLibraryFixture> m_library;
    int m_violinSize = 0;
    COwner m_owner;
};

// Returns a reference into the given profile, so changes made through it reach the profile passed
// to Connect(). The name must be one the profile has.
Sim::SPartitionProfile& ProfilePartition(Sim::SInstrumentProfile& profile, const std::string& name)
{
    return *std::find_if(profile.partitions.begin(), profile.partitions.end(),
                         [&](const Sim::SPartitionProfile& partition) { return partition.name == name; });
}

} // namespace

TEST_F(RestoreSession, AMissingSampleComesBackFromTheLibrary)
{
    ServeViolin();
    Make();
    Connect(Sim::GetModelProfile("lunder5"));
    Orsk::SoundLibrary::CSoundLibrary& library = m_library->Library();
    library.SetManager(&m_manager->GetLibraryLink());
    const int samples = PartitionNamed("Samp Lib");
    ASSERT_GE(samples, 0);
    // Absent beforehand, so that finding it afterwards shows the run has put it there.
    ASSERT_FALSE(Holds(samples, "Violin"));
    {
        // The block ends the restore's life before the library is detached from the session below.
        CRestore restore(&m_owner, m_prompt, CreatorOf("Sorvel", 1), &library);
        restore.SetCommand(&Commands());
        Follow(&restore);
        EXPECT_EQ(restore.Restore({{"Violin", samples}}, {}, PartitionNamed("Program")), CRestore::RESTORE_QUEUED);
        // RESTORE_QUEUED only says that the work was accepted. Download, transfer and session
        // states arrive as events, so the loop has to be pumped until the run ends.
        EXPECT_TRUE(PumpUntil([&] { return !restore.IsRunning(); }, 20000));
        Follow(nullptr);
        EXPECT_TRUE(Holds(samples, "Violin"));
        EXPECT_EQ(m_owner.messages.back(), "Restored 1 missing sound successfully.");
        // The end of the run does not imply that the library and the session are idle; both get
        // the chance to finish while the objects they work with still exist.
        WaitIdle(library);
        PumpUntil([&] { return Commands().IsReady(); });
    }
    library.SetManager(nullptr);
}

// The sample library holds one sample and has room for little more: the restore's dialog
// proposes to remove it, the user chooses the automatic removal and agrees, and the missing
// sample takes its place.
TEST_F(RestoreSession, WhenSpaceRunsOutTheAgreedRemovalsMakeRoom)
{
    ServeViolin();
    // A copy, so the changes stay within this test. They must be made before Connect(), which
    // receives the profile.
    Sim::SInstrumentProfile profile = Sim::GetModelProfile("lunder5");
    Sim::SPartitionProfile& samplesProfile = ProfilePartition(profile, "Samp Lib");
    Sim::SPlacedFile old;
    old.key = {0, 0};
    old.file.name = "Old";
    old.file.typeCode = 0x75736D70;  // "usmp"
    old.file.fileVersion = 300;
    old.file.size = 3 * samplesProfile.eraseBlockSize;
    old.file.data.assign(old.file.size, 0x5A);
    // Replaces whatever the profile listed, which leaves "Old" as the one file that can be
    // proposed for removal.
    samplesProfile.content = {old};
    // Full: the sample and the blocks the instrument keeps for itself take every block.
    samplesProfile.blockCount = samplesProfile.BlocksFor(old.file.size) + samplesProfile.reservedBlocks;
    Make();
    Connect(profile);
    Orsk::SoundLibrary::CSoundLibrary& library = m_library->Library();
    library.SetManager(&m_manager->GetLibraryLink());
    const int samples = PartitionNamed("Samp Lib");
    ASSERT_TRUE(Holds(samples, "Old"));
    {
        CRestore restore(&m_owner, m_prompt, CreatorOf("Sorvel", 1), &library);
        restore.SetCommand(&Commands());
        Follow(&restore);
        std::vector<wxString> proposed;
        CRecordingLauncher launcher;
        // Called from within Restore(): the proposed names are checked right after that call
        // returns, before the test pumps any events.
        restore.SetAskRemovals([&](const CSuggestedFileList& list, const wxString& item, const wxString& nouns) {
            for (const SSuggestedFile& file : list.GetSuggested())
                proposed.push_back(file.name);
            CAutoDeleteDialog dialog(nullptr, Commands(), launcher, list, item, nouns);
            // ShowModal() does not return until the dialog closes, so the clicks are queued
            // beforehand and run from the dialog's own event loop.
            dialog.CallAfter([&] {
                Click(dialog.FindWindow(CAutoDeletePage::ID_OPTION_AUTOMATIC));
                EXPECT_FALSE(SaveScreenshot(&dialog, "restore-session-autodelete").empty());
                Click(dialog.FindWindow(CAutoDeleteDialog::ID_OK_BUTTON));
            });
            // The result is the user's consent: leaving the dialog by anything but OK refuses the
            // removals.
            return dialog.ShowModal() == wxID_OK;
        });
        // The answer has to be waiting before Restore() starts, because the question comes up
        // during that call.
        m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_YES);
        EXPECT_EQ(restore.Restore({{"Violin", samples}}, {}, PartitionNamed("Program")), CRestore::RESTORE_QUEUED);
        EXPECT_EQ(proposed, std::vector<wxString>{"Old"});
        EXPECT_EQ(m_prompt.GetMessages().back().text, "Are you sure you want to delete Old?");
        EXPECT_TRUE(PumpUntil([&] { return !restore.IsRunning(); }, 20000));
        Follow(nullptr);
        EXPECT_TRUE(Holds(samples, "Violin"));
        EXPECT_FALSE(Holds(samples, "Old"));
        EXPECT_EQ(m_owner.messages.back(), "Restored 1 missing sound successfully.");
        WaitIdle(library);
        PumpUntil([&] { return Commands().IsReady(); });
    }
    library.SetManager(nullptr);
}

// The missing sample is in the library's cache already and the sample library is full: the
// user agrees to delete the unused sample, and the missing one is sent only once the delete
// is done, so that the room check of its transfer sees the room. The run lists the
// instrument again and, finding what it must, says so.
TEST_F(RestoreSession, ACachedSoundGoesInOnceTheDeleteThatMakesRoomIsDone)
{
    ServeViolin();
    Sim::SInstrumentProfile profile = Sim::GetModelProfile("lunder5");
    Sim::SPartitionProfile& samplesProfile = ProfilePartition(profile, "Samp Lib");
    Sim::SPlacedFile vibraphone;
    vibraphone.key = {0, 0};
    vibraphone.file.name = "Vibraphone";
    vibraphone.file.typeCode = 0x75736D70;  // "usmp"
    vibraphone.file.fileVersion = 300;
    vibraphone.file.size = 3 * samplesProfile.eraseBlockSize;
    vibraphone.file.data.assign(vibraphone.file.size, 0x5A);
    samplesProfile.content = {vibraphone};
    // No block is left for the violin: if BlocksFor() gave 4 and 2 blocks were reserved, the
    // partition would have 6 and none free.
    samplesProfile.blockCount = samplesProfile.BlocksFor(vibraphone.file.size) + samplesProfile.reservedBlocks;
    Make();
    Connect(profile);
    Orsk::SoundLibrary::CSoundLibrary& library = m_library->Library();
    library.SetManager(&m_manager->GetLibraryLink());
    const wxString violin = library.GetUrlForFile("Violin");
    // No callback is passed, so the test learns of the end of the download by waiting for the
    // library to become idle.
    library.DownloadWithCallback(violin, nullptr, 0);
    ASSERT_TRUE(WaitIdle(library));
    // Without the cached file the run would have to download first, and the case meant here would
    // not be reached.
    ASSERT_TRUE(library.GetCachedFiles().IsCached(violin));
    const int samples = PartitionNamed("Samp Lib");
    {
        CRestore restore(&m_owner, m_prompt, CreatorOf("Sorvel", 1), &library);
        restore.SetCommand(&Commands());
        Follow(&restore);
        // Agrees without showing a dialog; the prompt's own question about deleting still follows.
        restore.SetAskRemovals([](const CSuggestedFileList&, const wxString&, const wxString&) { return true; });
        m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_YES);
        EXPECT_EQ(restore.Restore({{"Violin", samples}}, {}, PartitionNamed("Program")), CRestore::RESTORE_QUEUED);
        EXPECT_EQ(m_prompt.GetMessages().back().text, "Are you sure you want to delete Vibraphone?");
        EXPECT_TRUE(PumpUntil([&] { return !restore.IsRunning(); }, 20000));
        Follow(nullptr);
        EXPECT_TRUE(Holds(samples, "Violin"));
        EXPECT_FALSE(Holds(samples, "Vibraphone"));
        ASSERT_FALSE(m_owner.messages.empty());
        EXPECT_EQ(m_owner.messages.back(), "Restored 1 missing sound successfully.");
        // The delete question is the only message. A second one would mean that the run had more
        // to ask or report, for example that room was still lacking.
        EXPECT_EQ(m_prompt.GetMessages().size(), 1u) << m_prompt.GetMessages().back().text;
        PumpUntil([&] { return Commands().IsReady(); });
    }
    library.SetManager(nullptr);
}

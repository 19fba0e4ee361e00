// The journey of a sound from the sound library, served over verified HTTPS on loopback,
// into the place of one on the instrument.
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "orsk/soundlibrary/cachedfiles.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarybutton.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarycommandbuttons.h"
#include "orsk/soundlibrary/view/libraryviewmodel/soundlibrarylist.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "sim/contentdependencies.h"
#include "src/soundlibrarypanes.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/src/editprefs.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/expectmessage.h"
#include "tests/support/server/libraryserver.h"
#include "tests/support/testprofile.h"

namespace {

// The file cache's folder of the library's files, which all lie in its folder "/f/".
wxString LibraryCacheFolder()
{
    return Orsk::SoundLibrary::CCachedFiles::FolderOf("https://localhost/f/Library_Grand.upno");
}

using Sorvel::Test::CEditPrefs;
using Sorvel::Test::CExpectMessageStarting;
using Sorvel::Test::Journey;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

// The sound library's list, served over verified HTTPS on loopback: one piano for the
// model of the virtual instrument below, stored for the model's first piano bank.
class CServedLibrary : public Sorvel::Test::CServedList {
public:
    CServedLibrary()
        : CServedList([](const Sorvel::Test::CLibraryServer& server) {
              return Sorvel::Test::ListDocument(R"(
<supported_devices>
  <piano version="5" supported_devices="45"/>
</supported_devices>
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Grand" category="1,0">
      <instrument name="Library Upright">
        <item version="5.0"><file url=")" + server.Url("/f/Library_Upright.upno") + R"(" size_kb="2"/></item>
      </instrument>
      <instrument name="Library Grand">
        <item version="5.0"><file url=")" + server.Url("/f/Library_Grand.upno") + R"(" size_kb="2"/></item>
      </instrument>
    </bank>
  </lib>
</sound_libraries>)");
          })
    {
        Sorvel::Test::WriteContainer(Folder().Path("f/Library_Upright.upno"),
                                     {"upno", 1, 0, 510, Sorvel::Test::PianoPayload(1)});
        Sorvel::Test::WriteContainer(Folder().Path("f/Library_Grand.upno"),
                                     {"upno", 1, 0, 510, Sorvel::Test::PianoPayload(2)});
    }
};

// The row of the library panel's list that shows the item, -1 when none does.
long RowOf(wxListView& list, const wxString& name)
{
    for (long row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, Orsk::SoundLibrary::View::COLUMN_NAME) == name)
            return row;
    return -1;
}

void Press(Orsk::SoundLibrary::View::CSoundLibraryButton& button)
{
    wxCommandEvent press(wxEVT_BUTTON, button.GetId());
    press.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(press);
}

// Journeys that start at the instrument's pianos with the sound library's panel beside them.
class LibraryJourney : public Journey {
protected:
    // Opens the window, connects a virtual instrument with its test content and shows its
    // pianos and the library's panel.
    void ShowLibrary()
    {
        Open();
        m_device = Connect(Sorvel::Test::ProfileWithTestContent("lunder5"));
        m_pianos = &ShowPartition("Piano");
        Send("ID_MENUITEM_SOUND_LIBRARY", true);
        m_panel = Frame().GetSoundLibraryPanes()->GetPanel();
    }

    wxListView& List() const { return *m_panel->GetList(); }
    const Orsk::SoundLibrary::View::CSoundLibraryCommandButtons& Buttons() const { return m_panel->GetCommandButtons(); }
    static Orsk::SoundLibrary::CSoundLibrary& Library() { return *Orsk::SoundLibrary::CSoundLibrary::GetInstance(); }
    Orsk::FileManager::CFileCache& Cache() { return Session()->GetManager().GetFileCache().Cache(); }

    CServedLibrary m_served;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    CPartitionPage* m_pianos = nullptr;
    Orsk::SoundLibrary::View::CSoundLibraryPanel* m_panel = nullptr;
};

// A piano of the library takes the place of one on the instrument: fetched from the server,
// sent in its place, and the program that played the old one now plays the new one.
TEST_F(Journey, FetchASoundFromTheLibraryAndSubstituteIt)
{
    m_journey = "library";
    CServedLibrary served;
    Open();
    Step("waiting");

    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("lunder5");
    const int piano = Sorvel::Test::PartitionIndex(profile, "Piano");
    ASSERT_GE(piano, 0);
    // The piano of the library's bank, so that its successor takes its very place.
    const Sim::SFileKey replaced{0, 0};
    std::string oldName;
    for (const Sim::SPlacedFile& placed : profile.partitions[static_cast<size_t>(piano)].content)
        if (placed.key == replaced)
            oldName = placed.file.name;
    ASSERT_FALSE(oldName.empty());
    // A program that plays that piano, named.
    const auto model = Orsk::Product::CreateProductForId(profile.productId);
    ASSERT_TRUE(model);
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (partition.name == "Program") {
            Sim::SStoredFile program;
            program.name = "Stage Grand";
            program.typeCode = static_cast<uint32_t>(model->GetPartition("Program").GetKinds().GetPrimarySpecs().At(0).GetType().ToInt());
            program.fileVersion = 100;
            Tavik::Protocol::FileTransfer::SDepSpec byName;
            byName.status = Tavik::Protocol::FileTransfer::SDepSpec::STATUS_PRESENT;
            byName.partition = piano;
            byName.SetName(oldName.c_str());
            program.dependencies.push_back(byName);
            program.data = Sim::WithDependencies(Sim::Bytes(1536, 0x11), program.dependencies);
            program.size = static_cast<uint32_t>(program.data.size());
            partition.content.push_back({{0, 0}, program});
        }
    auto device = Connect(profile);
    Step("connected");

    // The piano page with the library beside it; the library's piano and the instrument's
    // piano chosen.
    CPartitionPage& pianos = ShowPartition("Piano");
    Send("ID_MENUITEM_SOUND_LIBRARY", true);
    Orsk::SoundLibrary::View::CSoundLibraryPanel& panel = *Frame().GetSoundLibraryPanes()->GetPanel();
    ASSERT_TRUE(panel.IsShown());
    wxListView* list = panel.GetList();
    long row = -1;
    ASSERT_TRUE(PumpUntil([&] {
        for (long each = 0; each < list->GetItemCount(); ++each)
            if (list->GetItemText(each, Orsk::SoundLibrary::View::COLUMN_NAME) == "Library Upright")
                row = each;
        return row >= 0;
    }));
    list->Select(row);
    Select(pianos, replaced);
    PumpPending();
    ASSERT_TRUE(panel.GetCommandButtons().GetSubstituteButton()->IsEnabled());
    Step("chosen");

    // Substitute: the file comes from the server, then replaces the old piano.
    wxCommandEvent press(wxEVT_BUTTON, panel.GetCommandButtons().GetSubstituteButton()->GetId());
    press.SetEventObject(panel.GetCommandButtons().GetSubstituteButton());
    panel.GetCommandButtons().GetSubstituteButton()->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(PumpUntil([&] { return FilesOn(*device, "Piano").count(oldName) == 0; }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return FilesOn(*device, "Piano").count("Library Upright") == 1; }, 20000))
        << Status(0).ToStdString();
    ASSERT_TRUE(Idle(20000));
    EXPECT_TRUE(served.Requested("/f/Library_Upright.upno"));
    const Placed held = FilesOn(*device, "Piano");
    EXPECT_EQ(held.at("Library Upright"), replaced);
    // The program plays the new piano.
    const int programs = PartitionOf(*device, "Program");
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::SStoredFile* program = instrument.Content().Find(programs, {0, 0});
        ASSERT_NE(program, nullptr);
        ASSERT_EQ(program->dependencies.size(), 1u);
        EXPECT_EQ(std::string(program->dependencies[0].GetName()), "Library Upright");
    });
    Step("substituted");
}

// The file cache moved to another folder in the preferences, with a library piano cached:
// that piano still counts as cached and goes to the instrument from the new folder, and one
// downloaded after the move goes there too, instead of waiting for ever for a file the
// library looked for in the old folder.
TEST_F(LibraryJourney, LibrarySoundsGoToTheInstrumentAfterTheFileCacheMoved)
{
    m_journey = "library-cache-moved";
    ShowLibrary();
    const auto choose = [&](const wxString& name) {
        long chosen = -1;
        EXPECT_TRUE(PumpUntil([&] { return (chosen = RowOf(List(), name)) >= 0; })) << name;
        for (long row = 0; row < List().GetItemCount(); ++row)
            List().Select(row, row == chosen);
        PumpPending();
    };
    Orsk::SoundLibrary::CSoundLibrary& library = Library();
    const wxString upright = m_served.Server().Url("/f/Library_Upright.upno");

    choose("Library Upright");
    Press(*Buttons().GetCacheButton());
    ASSERT_TRUE(PumpUntil([&] { return library.GetCachedFiles().IsCached(upright); }, 20000));
    ASSERT_TRUE(Sorvel::Test::WaitIdle(library));
    // The library's last progress report is queued to the window: until the window takes it,
    // the download still counts as running and the cache refuses to move. A user's dialog
    // takes it while it is open; the answered dialog of this test does not pump.
    ASSERT_TRUE(PumpUntil([&] { return Cache().IsTrimAllowed(); }));

    const wxString folder = m_scratch.Path("moved-cache");
    wxTEST_DIALOG(Send("ID_MENUITEM_PREFERENCES"), CEditPrefs([&](auto& prefs) { prefs.location = folder; }, wxID_OK));
    ASSERT_EQ(Status(0), "File cache preferences updated successfully.");
    ASSERT_TRUE(wxFileName::FileExists(folder + "/Data/" + LibraryCacheFolder() + "/Library Upright.upno"));
    EXPECT_TRUE(library.GetCachedFiles().IsCached(upright)) << library.GetCachedFiles().GetFolder();
    Step("moved");

    for (const char* name : {"Library Upright", "Library Grand"}) {
        choose(name);
        Press(*Buttons().GetTransferButton());
        EXPECT_TRUE(PumpUntil([&] { return FilesOn(*m_device, "Piano").count(name) == 1; }, 20000)) << name;
        ASSERT_TRUE(Idle(20000));
    }
    EXPECT_TRUE(wxFileName::FileExists(folder + "/Data/" + LibraryCacheFolder() + "/Library Grand.upno"));
    Step("sent");
}

// The file cache cannot move while pianos from it go to the instrument: the preferences say
// so, and the pianos arrive from where they were sent from, instead of the move deleting the
// files the transfer was about to read and the transfer failing. Once it is done, the cache
// moves.
TEST_F(LibraryJourney, TheFileCacheStaysWhereItIsWhileItsSoundsGoToTheInstrument)
{
    m_journey = "library-cache-busy";
    ShowLibrary();
    ASSERT_TRUE(PumpUntil([&] { return RowOf(List(), "Library Upright") >= 0 && RowOf(List(), "Library Grand") >= 0; }));
    for (long row = 0; row < List().GetItemCount(); ++row)
        List().Select(row, true);
    PumpPending();
    Orsk::SoundLibrary::CSoundLibrary& library = Library();
    Press(*Buttons().GetCacheButton());
    ASSERT_TRUE(PumpUntil(
        [&] {
            return library.GetCachedFiles().IsCached(m_served.Server().Url("/f/Library_Upright.upno")) &&
                   library.GetCachedFiles().IsCached(m_served.Server().Url("/f/Library_Grand.upno"));
        },
        20000));
    ASSERT_TRUE(Sorvel::Test::WaitIdle(library));
    PumpPending();
    Orsk::FileManager::CFileCache& cache = Cache();
    const wxString before = cache.GetFolder();

    Press(*Buttons().GetTransferButton());
    ASSERT_TRUE(PumpUntil([&] { return !cache.IsTrimAllowed(); }));
    const wxString folder = m_scratch.Path("moved-cache");
    const auto move = [&] {
        wxCommandEvent menu(wxEVT_MENU, XRCID("ID_MENUITEM_PREFERENCES"));
        Frame().GetEventHandler()->ProcessEvent(menu);
    };
    wxTEST_DIALOG(move(), CEditPrefs([&](auto& prefs) { prefs.location = folder; }, wxID_OK),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Failed to update preferences. Please try again."));
    EXPECT_EQ(cache.GetFolder(), before);
    for (const char* name : {"Library Upright", "Library Grand"})
        EXPECT_TRUE(PumpUntil([&] { return FilesOn(*m_device, "Piano").count(name) == 1; }, 20000))
            << name << ": " << Status(0).ToStdString();
    ASSERT_TRUE(Idle(20000));
    Step("sent");

    wxTEST_DIALOG(move(), CEditPrefs([&](auto& prefs) { prefs.location = folder; }, wxID_OK));
    EXPECT_EQ(Status(0), "File cache preferences updated successfully.");
    EXPECT_TRUE(wxFileName::FileExists(folder + "/Data/" + LibraryCacheFolder() + "/Library Upright.upno"));
    EXPECT_TRUE(wxFileName::FileExists(folder + "/Data/" + LibraryCacheFolder() + "/Library Grand.upno"));
}

// A substitute waits for its library sound to download; meanwhile the sound it was to
// replace is erased on the keyboard and another saved in its place. The other sound stays:
// the panel says that nothing was replaced, where it used to delete that sound and relink
// its programs.
TEST_F(LibraryJourney, ASubstituteReplacesNothingWhenItsSoundWasGoneByTheTimeTheDownloadArrived)
{
    m_journey = "library-substitute-gone";
    ShowLibrary();
    wxListView& list = List();
    ASSERT_TRUE(PumpUntil([&] { return RowOf(list, "Library Upright") >= 0; }));
    // An installer ahead in the library's queue, which the server holds back.
    Orsk::SoundLibrary::CSoundLibrary& library = Library();
    const wxString installer = m_served.Server().Url("/_hold/10/20/gate");
    library.Download(m_scratch.Path("installer.bin"), installer, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return library.IsDownloading(installer); }));

    const long upright = RowOf(list, "Library Upright");
    for (long row = 0; row < list.GetItemCount(); ++row)
        list.Select(row, row == upright);
    const int piano = PartitionOf(*m_device, "Piano");
    Sim::SStoredFile chosen;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) { chosen = *instrument.Content().Find(piano, {0, 0}); });
    Select(*m_pianos, {0, 0});
    ASSERT_TRUE(Buttons().GetSubstituteButton()->IsEnabled());
    Press(*Buttons().GetSubstituteButton());
    PumpPending();

    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.FrontPanelDelete(piano, {0, 0});
        Sim::SStoredFile other = chosen;
        other.name = "Keyboard Piano";
        instrument.FrontPanelAdd(piano, {0, 0}, other);
    });
    ASSERT_TRUE(PumpUntil([&] { return Listed(*m_pianos).count("Keyboard Piano") == 1; }, 10000));
    const std::set<std::string> before = Described(*m_device);
    Step("changed");

    wxTEST_DIALOG(
        {
            m_served.Server().Release("gate");
            ASSERT_TRUE(PumpUntil([&] { return library.GetCachedFiles().IsCached(m_served.Server().Url("/f/Library_Upright.upno")); }, 20000));
            ASSERT_TRUE(Sorvel::Test::WaitIdle(library));
            PumpPending();
        },
        CExpectMessageStarting("\"" + wxString::FromUTF8(chosen.name) + "\" is no longer where it was", "Substitute"));
    ASSERT_TRUE(Idle(20000));
    EXPECT_EQ(Described(*m_device), before);
    Step("kept");
}

} // namespace

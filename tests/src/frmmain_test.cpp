/*
 * Drives the main window through menu, close and session events and checks what the user sees and
 * what is stored. The MainWindow tests run it without a session or with a scripted one that
 * records what it is asked; the MainWindowWithInstrument tests use the protocol session with a
 * virtual instrument. Stored settings and the session maker must be in place before Open(),
 * because the window reads them while it is made. Work that arrives from threads or the instrument
 * becomes visible after events are pumped, and a window that was destroyed goes at the next idle
 * round.
 */
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/iconbndl.h>
#include <wx/display.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/stdpaths.h>
#include <wx/testing.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/preferences/dialog/dialogprefs.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocolmanager/portmanager/portmanager.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/usbman.h"
#include "orsk/widget/progressbar.h"
#include "programconverter/libraryidentifier/librarysoundidentifier.h"
#include "programconverter/service/programconverter.h"
#include "sim/demo/democontent.h"
#include "sim/displayserver.h"
#include "sim/fileserver.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "src/session/protocolsession.h"
#include "src/frmmain.h"
#include "src/sessionevents.h"
#include "src/menuhandler.h"
#include "src/updatebannerpanel.h"
#include "tests/src/editprefs.h"
#include "tests/src/mainwindowfixture.h"
#include "tests/src/scriptedsession.h"
#include "tests/src/windowtestapp.h"
#include "tests/support/eventpump.h"
#include "tests/support/expectmessage.h"
#include "tests/support/server/libraryserver.h"
#include "tests/support/windowtest.h"

namespace {

using Sorvel::Test::CEditPrefs;
using Sorvel::Test::CExpectMessageStarting;
using Sorvel::Test::CScriptedSessionMaker;
using Sorvel::Test::Config;
using Sorvel::Test::kNotConnected;
using Sorvel::Test::MainWindow;
using Sorvel::Test::MainWindowWithInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::ShellApp;
using Orsk::SoundLibrary::CSoundLibrary;

// Compares the built menus and status bar with tables written out here, so a change to the
// resource's labels, shortcuts or help texts has to be made in this test too.
TEST_F(MainWindow, IsBuiltFromTheResourceWithEveryMenuItem)
{
    Open();
    EXPECT_EQ(Frame().GetTitle(), "Sorvel");
    wxStatusBar* status = Frame().GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetFieldsCount(), 5);
    // The shares; every field but the unused one takes the pixels its text needs where its
    // share is less.
    const int widths[] = {-6, -4, -3, -3, -5};
    // In wxWidgets a negative width is a share of the remaining room and a positive one is pixels.
    // Field 0 may thus be -6 or any positive width, while field 1 must stay exactly -4; a width of
    // 0 fails everywhere.
    for (int i = 0; i < 5; ++i) {
        if (i != 1)
            EXPECT_TRUE(status->GetStatusWidth(i) == widths[i] || status->GetStatusWidth(i) > 0) << i;
        else
            EXPECT_EQ(status->GetStatusWidth(i), widths[i]) << i;
    }

    // Labels are compared raw, with the ampersand that marks the mnemonic and the shortcut after
    // the tab, so a lost shortcut fails as well as a changed word.
    struct SItem {
        const char* id;
        const char* label;
        const char* help;
        bool checkable;
    } items[] = {
        {"ID_MENUITEM_SOUND_UPLOAD", "Sound &Upload...\tCtrl+U", "Upload sound(s) from the focused partition in instrument", false},
        {"ID_MENUITEM_SOUND_DOWNLOAD", "Sound &Download...\tCtrl+D", "Download a sound(s) to the instrument", false},
        {"ID_MENUITEM_BUNDLE_UPLOAD", "Bundle U&pload...\tCtrl+Shift+U",
         "Upload program(s) from instrument including any used pianos/samples to a bundle", false},
        {"ID_MENUITEM_BUNDLE_DOWNLOAD", "Bundle D&ownload...\tCtrl+Shift+D", "Download a bundle to instrument", false},
        {"ID_MENUITEM_BACKUP", "&Backup...\tCtrl+B", "Backup contents of instrument to backup archive", false},
        {"ID_MENUITEM_RESTORE", "&Restore...\tCtrl+R", "Restore contents of instrument from backup archive", false},
        {"ID_MENUITEM_REPAIR", "Restore Partition", "Restore all broken files on the focused partition", false},
        {"ID_MENUITEM_CLEAN", "Clean Deleted Space", "Clean the space occupied by deleted files on the focused partition", false},
        {"ID_MENUITEM_FORMAT", "Format", "Format the focused partition", false},
        {"ID_MENUITEM_EXPORT", "Export Sound Lists...", "Export sound lists of all partitions in HTML format", false},
        {"wxID_EXIT", "E&xit\tCtrl+Q", "Exit Manager", false},
        {"ID_MENUITEM_RENAME", "Re&name\tF2", "Rename selected sound(s)", false},
        {"ID_MENUITEM_DUPLICATE", "Du&plicate\tCtrl+P", "", false},
        {"ID_MENUITEM_DELETE", "Delete\tDel", "Delete selected sound(s)", false},
        {"ID_MENUITEM_REPLACE", "Subs&titute...\tCtrl+T",
         "Delete the selected sound and relink the programs using it to a new sound that is downloaded to instrument", false},
        {"ID_MENUITEM_RELINK", "Relin&k...\tCtrl+K", "Relink selected program(s) to use another piano/sample", false},
        {"ID_MENUITEM_SELECT_ALL", "Select &All\tCtrl+A", "Select all sounds in focused bank", false},
        {"ID_MENUITEM_INVERT_SELECTION", "&Invert Selection", "Invert the current selection", false},
        {"ID_MENUITEM_PREFERENCES", "Preferences...", "Edit preferences", false},
        {"ID_MENUITEM_SHOW_EMPTY", "&Organize\tCtrl+O", "Organize mode allows moving, swapping and copying of sounds", true},
        {"ID_MENUITEM_SPLIT_PANE", "&Dual View\tCtrl+L", "Dual view shows two sound lists for easier organizing", true},
        {"ID_MENUITEM_INSPECTOR", "&Info\tCtrl+I", "Shows additional info about the selected sound", true},
        {"ID_MENUITEM_SOUND_LIBRARY", "&Sound Library\tCtrl+S", "", true},
        {"ID_MENUITEM_DOWNLOADS", "Downloads\tCtrl+J", "", true},
        {"ID_MENUITEM_FOCUS_CATEGORY", "Focus Category\tAlt+1", "Focus category view", false},
        {"ID_MENUITEM_FOCUS_SOUND_LIB", "Focus Sound Library\tAlt+2", "Focus Sound Library view", false},
        {"ID_MENUITEM_FOCUS_INSTRUMENT", "Focus Instrument\tAlt+3", "Focus instrument view", false},
        {"ID_MENUITEM_FIND", "&Find...\tCtrl+F", "Focus the search field", false},
        {"ID_MENUITEM_LOADONARROWKEYS", "&Auto Select",
         "Automatically select sounds in instrument when navigating with arrow keys in file list", true},
        {"ID_SNDLIB_TRANSFER", "&Transfer To Instrument\tAlt+T", "Transfer selected sounds to instrument", false},
        {"ID_SNDLIB_SUBSTITUTE", "&Substitute Selected Sound\tAlt+S", "", false},
        {"ID_SNDLIB_CACHE", "Save To Offline &Cache\tAlt+C", "Download sounds and save in offline cache", false},
        {"ID_SNDLIB_DOWNLOAD_ALL", "&Download Complete Sound Library To Offline &Cache",
         "Download all sound files and save in offline cache", false},
        {"wxID_ABOUT", "&About...", "Show about dialog", false},
        {"ID_OPEN_SOURCE_COMPONENTS", "&Open Source Components", "Information about open source components", false},
    };
    for (const SItem& expected : items) {
        wxMenuItem* item = Item(expected.id);
        // Asserted, not expected, because the next lines use the item and a missing one would be a
        // null pointer.
        ASSERT_NE(item, nullptr) << expected.id;
        EXPECT_EQ(item->GetItemLabel(), expected.label) << expected.id;
        EXPECT_EQ(item->GetHelp(), expected.help) << expected.id;
        EXPECT_EQ(item->IsCheckable(), expected.checkable) << expected.id;
    }
    wxMenuItem* partitions = Item("ID_SUBMENU_PARTITION");
    ASSERT_NE(partitions, nullptr);
    ASSERT_TRUE(partitions->IsSubMenu());
    // Without an instrument the partitions are the sound library's two.
    ASSERT_EQ(partitions->GetSubMenu()->GetMenuItemCount(), 2u);
    EXPECT_EQ(partitions->GetSubMenu()->FindItemByPosition(0)->GetItemLabel(), "Piano\tCtrl+1");
    EXPECT_EQ(partitions->GetSubMenu()->FindItemByPosition(1)->GetItemLabel(), "Samp Lib\tCtrl+2");

    const wxMenuBar* bar = Frame().GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    const char* titles[] = {"&File", "&Edit", "&View", "&Sound Library", "&Help"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
}

// The window is shown with the icon's small sizes; without an instrument the large ones come
// two seconds after the window was first idle.
TEST_F(MainWindow, TheWindowIconsLargeSizesComeAfterTheFirstIdleMoment)
{
    Open();
    // FALLBACK_NONE makes the bundle answer for the exact size alone. With a fallback it could
    // hand out another size, and a missing 128 would go unnoticed.
    const auto has = [&](int size) {
        return Frame().GetIcons().GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE).IsOk();
    };
    for (int size : {16, 24, 32, 48, 64})
        EXPECT_TRUE(has(size)) << size;
    EXPECT_FALSE(has(128));

    // The first idle moment starts the delay but brings no icon yet; firing it by hand then spares
    // the test the two seconds.
    wxTheApp->ProcessIdle();
    ASSERT_TRUE(IconDelay().Pending());
    EXPECT_FALSE(has(128));
    IconDelay().Fire();
    EXPECT_TRUE(Frame().GetSessionEvents().GetWindowIcons().IsComplete());
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(has(size)) << size;
    // Seven is the number of sizes in the loop above, 16 to 256, so no size was added twice when
    // the large ones joined the small.
    EXPECT_EQ(Frame().GetIcons().GetIconCount(), 7u);
    const wxIcon large = Frame().GetIcons().GetIcon(wxSize(128, 128), wxIconBundle::FALLBACK_NONE);
    // The folder is made first because saving an image does not create it. The picture is for
    // looking at; nothing below compares it.
    ASSERT_TRUE(wxFileName::Mkdir(SORVEL_SCREENSHOT_DIR, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxBitmap(large).ConvertToImage().SaveFile(wxString(SORVEL_SCREENSHOT_DIR) + "/window-icon.png", wxBITMAP_TYPE_PNG);
}

// Opens the window twice, first without and then with the switch, because the items are decided
// when the window is made.
TEST_F(MainWindow, OffersTheInstrumentChooserOnlyWithTheMultipleSwitch)
{
    Open();
    wxMenu* file = Frame().GetMenuBar()->GetMenu(0);
    EXPECT_EQ(Item("ID_MENUITEM_SELECT_DEVICE"), nullptr);
    EXPECT_EQ(Item("ID_MENUITEM_DISCONNECT_DEVICE"), nullptr);
    // Counted from the end, the menu must close with Export, one separator and Exit. A chooser
    // item left in, or a second separator where the chooser was taken out, would shift these
    // positions.
    const size_t count = file->GetMenuItemCount();
    EXPECT_EQ(file->FindItemByPosition(count - 1)->GetId(), wxID_EXIT);
    EXPECT_TRUE(file->FindItemByPosition(count - 2)->IsSeparator());
    EXPECT_EQ(file->FindItemByPosition(count - 3)->GetId(), XRCID("ID_MENUITEM_EXPORT"));
    // Destroy() on a top-level window only marks it for deletion; the idle round deletes it, so
    // that the second Open() does not run beside the first window.
    m_frame->Destroy();
    wxTheApp->ProcessIdle();

    SStartupOptions multiple;
    multiple.multiple = true;
    // No command line is parsed here, so the mark is set by hand: the title is made from the
    // marks, while the flag is what brings the menu items.
    multiple.switchMarks = "m";
    Open(multiple);
    EXPECT_EQ(Frame().GetTitle(), "Sorvel [-m]");
    EXPECT_NE(Item("ID_MENUITEM_SELECT_DEVICE"), nullptr);
    EXPECT_NE(Item("ID_MENUITEM_DISCONNECT_DEVICE"), nullptr);
}

TEST_F(MainWindow, StartsQuietlyWithoutASessionAndTheInstrumentCommandsOff)
{
    // No session maker is installed: nothing alarming is shown (a shown box would fail the
    // test), the status bar asks for an instrument.
    Open();
    EXPECT_EQ(Frame().GetSession(), nullptr);
    EXPECT_EQ(Status(0), kNotConnected);
    // These commands need an instrument, its partitions or a selection; the list after it holds
    // those that work without one and must stay on.
    for (const char* command : {"ID_MENUITEM_SOUND_UPLOAD", "ID_MENUITEM_SOUND_DOWNLOAD", "ID_MENUITEM_BACKUP",
                                "ID_MENUITEM_RESTORE", "ID_MENUITEM_FORMAT", "ID_MENUITEM_CLEAN", "ID_MENUITEM_EXPORT",
                                "ID_MENUITEM_RENAME", "ID_MENUITEM_DELETE", "ID_MENUITEM_SHOW_EMPTY",
                                "ID_MENUITEM_SELECT_ALL", "ID_MENUITEM_FIND", "ID_MENUITEM_FOCUS_INSTRUMENT"})
        EXPECT_FALSE(Enabled(command)) << command;
    for (const char* always : {"ID_SNDLIB_DOWNLOAD_ALL", "ID_MENUITEM_PREFERENCES", "ID_MENUITEM_DOWNLOADS", "wxID_ABOUT"})
        EXPECT_TRUE(Enabled(always)) << always;
    EXPECT_EQ(Frame().GetMinSize(), Orsk::DpiScaleSize(750, 600));
}

// A failing session maker must not stop the program: the exception's text goes into the message
// box, and the window stays open with no session.
TEST_F(MainWindow, ASessionThatCannotBeMadeIsReportedAndTheWindowRunsOn)
{
    SetInstrumentSessionMaker([](const SSessionSettings&, ISessionEvents&) -> std::unique_ptr<IInstrumentSession> {
        throw std::runtime_error("the USB system could not be opened");
    });
    // The box appears during Open() itself, so the whole call is wrapped. Only the start of the
    // message is compared, which leaves what follows the reason free to change.
    wxTEST_DIALOG(Open(), CExpectMessageStarting("Sorvel cannot look for instruments (the USB system could not be opened)",
                                                 "Instrument Connection Failed"));
    // The maker is kept outside the window, so it is taken away again; left in place it would
    // throw in the next test that opens a window.
    SetInstrumentSessionMaker({});
    EXPECT_EQ(Frame().GetSession(), nullptr);
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    // This differs from the text of a start that merely has no instrument, since plugging one in
    // would not help here.
    EXPECT_EQ(Status(0), "Instruments cannot be connected.");
    // Every use of the missing session is guarded: closing works.
    Close();
    EXPECT_TRUE(Gone());
}

// The maker keeps the settings it was handed, so what the window read from the store and the
// options can be compared before any instrument plays a part.
TEST_F(MainWindow, StartsTheSessionWithTheFilterOptionsAndCacheSettings)
{
    // Sizes are brought into 1024 to 102400: 500 is raised to 1024, 200000 is cut to 102400, and
    // 2048 passes unchanged. A negative -5 ends at the upper limit, not at the lower one.
    struct SCase {
        const char* what;
        long storedMax;  // 0: none stored
        std::uint32_t expectedMax;
    } cases[] = {
        {"below the range", 500, 1024},
        {"above the range", 200000, 102400},
        {"negative reads as the largest", -5, 102400},
        {"in range", 2048, 2048},
    };
    for (const SCase& c : cases) {
        Config().Write("/Window/FileCacheMaxSize", c.storedMax);
        // Stored as off on purpose: the settings handed to the session must still say enabled.
        Config().Write("/Window/EnableFileCache", 0L);
        Config().Write("/Window/FileCacheDir", "/data/cache");
        CScriptedSessionMaker maker;
        Open();
        EXPECT_EQ(maker.settings.cache.maxSizeMB, c.expectedMax) << c.what;
        EXPECT_TRUE(maker.settings.cache.enabled) << "the cache is on whatever is stored";
        EXPECT_EQ(maker.settings.cache.folder, "/data/cache");
        EXPECT_EQ(maker.settings.protocolOptions, 6);
        EXPECT_EQ(maker.settings.featureMask, 126);
        EXPECT_FALSE(maker.settings.multipleDevices);
        // Without -g the filter takes a product the program knows and turns down 0x1234; with -g,
        // further down, the same 0x1234 passes.
        EXPECT_TRUE(maker.settings.filter.MatchesProduct(36));
        EXPECT_FALSE(maker.settings.filter.MatchesProduct(0x1234));
        EXPECT_EQ(Frame().GetSession(), maker.session);
        EXPECT_FALSE(Orsk::Product::IsGenericMode());
        // Each round's window has to be gone before the next round writes its settings and opens
        // another, and before this round's maker leaves its scope.
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    // -g and -m: any device of the maker, several to choose from.
    CScriptedSessionMaker maker;
    SStartupOptions options;
    options.generic = options.multiple = true;
    Open(options);
    EXPECT_TRUE(maker.settings.filter.MatchesProduct(0x1234));
    EXPECT_TRUE(maker.settings.multipleDevices);
    // An instrument the program does not know becomes the generic product.
    EXPECT_TRUE(Orsk::Product::IsGenericMode());
    // SelectProduct answers 0 when it accepts the device. The same unknown device is tried again
    // after generic products are disallowed and must then be refused.
    EXPECT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{0x1234, 100, 1, 10, 0}), 0);
    // Generic mode and the permission for a generic product are shared by the whole process, so
    // both are switched off again before later tests rely on them.
    Orsk::Product::SetGenericMode(false);
    Orsk::Product::AllowGenericProduct(false);
    EXPECT_NE(Orsk::Product::SelectProduct(Orsk::Product::SCaps{0x1234, 100, 1, 10, 0}), 0);
}

TEST_F(MainWindow, AStoredWorkingFolderThatIsGoneFallsBackToDocuments)
{
    // The folder is never created, so the stored path points to nothing when the window opens.
    const wxString gone = Sorvel::Test::GetTestHome() + "/gone";
    Config().Write("/Window/WorkingDir", gone);
    CScriptedSessionMaker maker;
    Open();
    const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    // The same choice the window has to make: the documents folder where the machine has one,
    // otherwise the current folder. Test machines may lack a documents folder, so neither can be
    // written down as the one answer.
    const wxString expected = wxDirExists(documents) ? documents : wxGetCwd();
    EXPECT_EQ(maker.session->workingFolder, expected);
    Close();
    // The replacement is stored at closing, so the missing folder is not tried again at the next
    // start.
    EXPECT_EQ(Config().Read("/Window/WorkingDir"), expected);

    // A folder that exists is kept.
    const wxString kept = Sorvel::Test::GetTestHome() + "/work";
    wxMkdir(kept);
    Config().Write("/Window/WorkingDir", kept);
    CScriptedSessionMaker second;
    Open();
    EXPECT_EQ(second.session->workingFolder, kept);
}

// A session that took none of the folders the user worked in still leaves the window's
// start folder stored, not an empty one from which the next start begins at nothing.
TEST_F(MainWindow, TheStoredWorkingFolderIsNeverEmptied)
{
    const wxString kept = Sorvel::Test::GetTestHome() + "/kept";
    wxMkdir(kept);
    Config().Write("/Window/WorkingDir", kept);
    CScriptedSessionMaker maker;
    // The scripted session turns down every folder, so it reports an empty one. Saving that answer
    // as it is would overwrite the stored path, which the check after Close() rules out.
    maker.refuseFolders = true;
    Open();
    EXPECT_EQ(maker.session->workingFolder, "");
    Close();
    EXPECT_EQ(Config().Read("/Window/WorkingDir"), kept);
}

// The backup, restore and export features show their own dialogs, refusals and failures:
// whatever the session answers, the command asks it once, and the window adds no box and
// no status text of its own, an unavailable feature included.
TEST_F(MainWindow, TheFeatureCommandsLeaveEveryAnswerToTheFeature)
{
    using Orsk::FileManager::Feature::CBackupFeature;
    using Orsk::FileManager::Feature::CExportFeature;
    CScriptedSessionMaker maker;
    Open();
    // Set after Open(), so the window opened on a session that was not yet connected; the status
    // kept next is the one each command must leave untouched.
    maker.session->connected = true;
    const wxString status = Status(0);
    struct SCase {
        const char* menu;
        CBackupFeature::EBackupResult backup;
        CExportFeature::EExportResult exported;
        const char* asked;
    };
    // Each row varies the answer of the feature it calls and gives the other feature its plain
    // started answer. Success, busy, unavailable, refused and cancelled answers are all to look
    // the same from the window.
    const SCase cases[] = {
        {"ID_MENUITEM_BACKUP", CBackupFeature::BACKUP_STARTED, CExportFeature::EXPORT_STARTED, "backup"},
        {"ID_MENUITEM_BACKUP", CBackupFeature::BACKUP_UNAVAILABLE, CExportFeature::EXPORT_STARTED, "backup"},
        {"ID_MENUITEM_BACKUP", CBackupFeature::BACKUP_BUSY, CExportFeature::EXPORT_STARTED, "backup"},
        {"ID_MENUITEM_BACKUP", CBackupFeature::BACKUP_FOLDER_ERROR, CExportFeature::EXPORT_STARTED, "backup"},
        {"ID_MENUITEM_RESTORE", CBackupFeature::BACKUP_UNAVAILABLE, CExportFeature::EXPORT_STARTED, "restore"},
        {"ID_MENUITEM_RESTORE", CBackupFeature::BACKUP_CANCELLED, CExportFeature::EXPORT_STARTED, "restore"},
        {"ID_MENUITEM_RESTORE", CBackupFeature::BACKUP_REFUSED, CExportFeature::EXPORT_STARTED, "restore"},
        {"ID_MENUITEM_EXPORT", CBackupFeature::BACKUP_STARTED, CExportFeature::EXPORT_UNAVAILABLE, "export"},
        {"ID_MENUITEM_EXPORT", CBackupFeature::BACKUP_STARTED, CExportFeature::EXPORT_BUSY, "export"},
        {"ID_MENUITEM_EXPORT", CBackupFeature::BACKUP_STARTED, CExportFeature::EXPORT_REFUSED, "export"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(c.backup) + " " + std::to_string(c.exported));
        maker.session->backupAnswer = c.backup;
        maker.session->exportAnswer = c.exported;
        // Cleared for each row, so that comparing with a list of exactly one entry proves the
        // session was asked once and for the right feature.
        maker.session->asked.clear();
        // Any box the window showed would be one this hook did not expect.
        wxTEST_DIALOG_HOOK_CLASS noBox(__FILE__, __LINE__, __WXFUNCTION__);
        // The event goes straight to the frame's handler, so the command runs whether or not the
        // menu item is enabled at that moment.
        wxCommandEvent menu(wxEVT_MENU, XRCID(c.menu));
        Frame().GetEventHandler()->ProcessEvent(menu);
        EXPECT_EQ(maker.session->asked, std::vector<std::string>{c.asked});
        EXPECT_EQ(Status(0), status);
        noBox.CheckUnmetExpectations();
    }
}

// The window counts refused closings in a row. The session is asked at the first two; after two
// refusals the window closes without asking, so a stuck operation cannot keep it open for good.
TEST_F(MainWindow, ClosingWhileBusyIsRefusedTwiceThenClosesAndSaves)
{
    CScriptedSessionMaker maker;
    Open();
    maker.session->busy = true;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(Close());
        EXPECT_FALSE(Gone());
        // The session's count rises by one with each refused closing: 1 after the first, 2 after
        // the second.
        EXPECT_EQ(maker.session->quitRequests, attempt);
        EXPECT_EQ(Status(0), "Quit cancelled.");
        // Window settings are saved when the window really closes, and PosX serves as the mark
        // that this happened. A refused closing must leave no such entry.
        EXPECT_FALSE(Config().HasEntry("/Window/PosX"));
    }
    // The third request in a row does not ask the session: the window goes and saves.
    Close();
    EXPECT_EQ(maker.session->quitRequests, 2);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(Config().HasEntry("/Window/PosX"));
    // The default of -1 tells a missing entry from a stored 0, which here means the window was not
    // maximised.
    EXPECT_EQ(Config().ReadLong("/Window/IsMaximized", -1), 0);
}

TEST_F(MainWindow, AClosingThatCannotBeRefusedClosesWhileBusyAndSaves)
{
    CScriptedSessionMaker maker;
    Open();
    maker.session->busy = true;
    // Built by hand because a normal closing may be vetoed. With SetCanVeto(false) it is like the
    // end of a desktop session, where a refusal would not be heeded.
    wxCloseEvent logout(wxEVT_CLOSE_WINDOW, Frame().GetId());
    logout.SetEventObject(&Frame());
    logout.SetCanVeto(false);
    Frame().GetEventHandler()->ProcessEvent(logout);
    // The session is still told of the closing, once, but its busy answer no longer holds the
    // window.
    EXPECT_EQ(maker.session->quitRequests, 1);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(Config().HasEntry("/Window/PosX"));
}

// Two refusals bring the count to 2, and the operation's end sets it back to 0. The next closing
// is then a first one again: the session is asked a third time, and the count stands at 1. Without
// the reset that closing would have shut the window.
TEST_F(MainWindow, AnOperationEndingBetweenRefusalsResetsTheCount)
{
    CScriptedSessionMaker maker;
    Open();
    maker.session->busy = true;
    Close();
    Close();
    Frame().GetSessionEvents().OnOperationEnd();
    EXPECT_EQ(Frame().GetCloseAttempts(), 0);
    Close();
    EXPECT_EQ(maker.session->quitRequests, 3);
    EXPECT_FALSE(Gone());
    EXPECT_EQ(Frame().GetCloseAttempts(), 1);
}

// With a connected instrument closing has two halves: Close() saves and starts the goodbye, and
// the window goes when the session reports that the connection has ended.
TEST_F(MainWindow, ClosingWhileConnectedWaitsForTheSessionToEnd)
{
    CScriptedSessionMaker maker;
    Open();
    maker.session->connected = true;
    Close();
    EXPECT_EQ(Status(0), "Quitting...");
    EXPECT_FALSE(Gone());
    // The settings are written while the instrument is told the session ends.
    EXPECT_TRUE(Config().HasEntry("/Window/SizeX"));
    maker.session->EndConnection();
    EXPECT_TRUE(Gone());
}

TEST_F(MainWindow, ExitClosesLikeTheCloseButtonAndSavesTheRectangle)
{
    // No instrument connects in this test, so the number must come through the closing unchanged
    // and not be overwritten by an empty one.
    Config().Write("/Window/LatestInstrumentID", 46L);
    Open();
    // The size lies above the window's minimum of 750 by 600, so it is not adjusted. Only the size
    // is compared after closing, not the position.
    Frame().SetSize(wxRect(30, 40, 900, 650));
    wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
    Frame().GetEventHandler()->ProcessEvent(exit);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(Config().ReadLong("/Window/SizeX", 0), 900);
    EXPECT_EQ(Config().ReadLong("/Window/SizeY", 0), 650);
    EXPECT_EQ(Config().ReadLong("/Window/LatestInstrumentID", 0), 46);
}

TEST_F(MainWindow, TheInfoPaneSettingFollowsTheMenuItem)
{
    // Both stored values are tried, so the pane is switched off once and on once; a setting that
    // is always saved as the same value fails in one of the rounds.
    for (long stored : {0L, 1L}) {
        Config().Write("/Window/ShowInspector", stored);
        Open();
        EXPECT_EQ(Item("ID_MENUITEM_INSPECTOR")->IsChecked(), stored > 0);
        wxCommandEvent toggle(wxEVT_MENU, XRCID("ID_MENUITEM_INSPECTOR"));
        // Ticking a menu item from code sends no event, and an event sent by hand ticks nothing.
        // The new state is therefore set in both places, as a real click would.
        toggle.SetInt(stored > 0 ? 0 : 1);
        Frame().GetMenuBar()->Check(XRCID("ID_MENUITEM_INSPECTOR"), stored == 0);
        Frame().GetEventHandler()->ProcessEvent(toggle);
        Close();
        EXPECT_EQ(Config().ReadLong("/Window/ShowInspector", -1), stored > 0 ? 0 : 1);
        // Lets the closed window be deleted before the next round opens its own.
        wxTheApp->ProcessIdle();
    }
}

// No rectangle is stored, so the window takes 1200 by 700 in the middle of the display's usable
// area. On an area of 1920 by 1080 starting at 0, 0 that is position 360, 190.
TEST_F(MainWindow, FirstStartIsTheDefaultRectangleCentredOnItsDisplay)
{
    Open();
    const wxSize size(1200, 700);
    EXPECT_EQ(Frame().GetSize(), size);
    // The point is the unscaled default position, which picks the display. The area's own offset
    // is added below, since it need not start at 0, 0.
    const int display = wxDisplay::GetFromPoint(wxPoint(100, 100));
    ASSERT_NE(display, wxNOT_FOUND);
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    EXPECT_EQ(Frame().GetPosition(), wxPoint((area.width - size.x) / 2 + area.x, (area.height - size.y) / 2 + area.y));
}

// The limits are worked out when a window is made, so a window is created at factor 1.5 just for
// that: 1200 by 700 becomes 1800 by 1050, and the position 100, 100 becomes 150, 150.
TEST_F(MainWindow, TheDefaultRectangleScalesWithTheDisplay)
{
    Orsk::SetDpiScaleFactor(1.5);
    ShellApp().CreateMainWindow({})->Destroy();
    // A factor of 0 brings back unscaled sizes. The limits keep their scaled values until the next
    // window is made, so they can still be compared after this.
    Orsk::SetDpiScaleFactor(0);
    EXPECT_EQ(ShellApp().GetWindowLimits().defaultSize, wxSize(1800, 1050));
    EXPECT_EQ(ShellApp().GetWindowLimits().defaultPosition, wxPoint(150, 150));
    // A second window works the limits out again without scaling, so later tests do not meet the
    // enlarged ones.
    ShellApp().CreateMainWindow({})->Destroy();
}

// The file name is the last part of the download address, placed in the user's downloads folder.
TEST_F(MainWindow, AnUpdateIsDownloadedIntoTheDownloadsFolder)
{
    Open();
    EXPECT_EQ(Frame().GetUpdateBanner()->GetBanner().GetDownloadPath("https://example.invalid/apps/Sorvel-9.15.exe"),
              wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Downloads) + "/Sorvel-9.15.exe");
}

TEST_F(MainWindow, StatusTextsFromAnyThreadReachTheStatusBar)
{
    Open();
    // The worker is joined before any event is pumped, so the call must not wait for the window's
    // thread; if it did, the join would never return. The text arrives once events are handled.
    std::thread worker([&] { Frame().SetStatusText("Downloading sound list", 1); });
    worker.join();
    EXPECT_TRUE(PumpUntil([&] { return Frame().GetStatusBar()->GetStatusText(1) == "Downloading sound list"; }));
}

// A text longer than its field is cut where the field ends; the bar's tooltip holds it whole
// until a text that fits takes its place.
TEST_F(MainWindow, AStatusTextTooLongForItsFieldIsReadableWhole)
{
    Open();
    const wxString failure = "Failed to download file Grand Piano XL x 5.3.upno. Error = 6: the sound library's server "
                             "was not found; please check the internet connection";
    // Only the text's later arrival in the bar can be waited for, because SetStatusText need not
    // have changed the bar when it returns.
    Frame().SetStatusText(failure, 1);
    wxStatusBar* bar = Frame().GetStatusBar();
    ASSERT_TRUE(PumpUntil([&] { return bar->GetStatusText(1) == failure; }));
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(1, field));
    // A check of the test itself: were the field wide enough for the text, the tooltip would have
    // nothing to prove.
    ASSERT_GT(bar->GetTextExtent(failure).x, field.width) << "the text is cut in its field";
    EXPECT_TRUE(bar->GetToolTipText().Contains(failure)) << bar->GetToolTipText();
    EXPECT_FALSE(Screenshot("main-window-status-cut").empty());

    Frame().SetStatusText("Ready", 1);
    ASSERT_TRUE(PumpUntil([&] { return bar->GetStatusText(1) == "Ready"; }));
    // The old failure must leave the tooltip too, or it would be shown over a bar that reads
    // Ready.
    EXPECT_FALSE(bar->GetToolTipText().Contains(failure));
}

TEST_F(MainWindow, ShowsTheSoundLibrarysTextsAndProgress)
{
    // The list address leads nowhere: the library says it keeps its cached list.
    CFrmMain* frame = ShellApp().CreateMainWindow({});
    // The window is made here without Open(), so it is given to the fixture by hand: the helpers
    // that read the status bar work on m_frame.
    m_frame = frame;
    ASSERT_TRUE(WaitForLibrary());
    EXPECT_EQ(Status(0), "Using Cached Sound Library");

    // The bar shows the percentage times the share of the job that is downloading: 50 percent at a
    // share of 0.5 gives 0.25, and 80 percent at a share of 1.0 gives 0.8. Cancel is on strictly
    // between start and end, and off at 0 and at 100.
    struct SStep {
        double percent, downloadShare;
        double bar;
        bool cancellable;
    } steps[] = {
        {0, 0.5, 0, false},      // nothing done yet: the bar is left alone
        {50, 0.5, 0.25, true},   // half the downloads of a job that is half downloads
        {80, 1.0, 0.8, true},
        {100, 1.0, 1.0, false},  // done: the next job starts from nothing
    };
    for (const SStep& step : steps) {
        // From the library's worker, as it reports.
        std::thread worker([&] { Frame().GetTransferProgress().OnProgress(step.percent, step.downloadShare); });
        // Joined first and pumped afterwards, so the report crosses from the worker to the
        // window's thread before the controls are read.
        worker.join();
        PumpPending();
        EXPECT_DOUBLE_EQ(frame->GetTransferProgress().GetProgressBar()->GetValue(), step.bar) << step.percent;
        EXPECT_EQ(frame->GetTransferProgress().GetCancelButton()->IsEnabled(), step.cancellable) << step.percent;
    }
    // The stored progress is back at 0 although the bar itself still shows the finished 1.0.
    EXPECT_EQ(frame->GetTransferProgress().GetCombinedProgress(), 0);
}

TEST_F(MainWindow, ShowsTheSoundLibrarysMessagesOverTheWindow)
{
    // A cached list that is no list: the library says so once, in a box over the window.
    const wxString folder = Orsk::FileSystem::GetUserDataDir();
    ASSERT_TRUE(Orsk::FileSystem::MakeDir(folder));
    // The root element is not the one the list uses. The temporary file object closes at the end
    // of this statement, so the text is on disk before Open() makes the library read it.
    wxFile(folder + "/morvane.xml", wxFile::write).Write("<catalogue/>");
    wxTEST_DIALOG(Open(), Sorvel::Test::CExpectMessage("Bad XML format", "XML parsing error"));
}

TEST_F(MainWindow, ClosingStopsTheSoundLibraryAndItsDownloads)
{
    Sorvel::Test::CScratchFolder served;
    Sorvel::Test::CLibraryServer server(served.GetPath());
    Open();
    CSoundLibrary& library = *CSoundLibrary::GetInstance();
    // A download that never ends by itself.
    const wxString stalled = wxString::FromUTF8(server.Url("/_stall"));
    library.Download(Sorvel::Test::GetTestHome() + "/stalled.bin", stalled, nullptr);
    // Closing before the download has begun would prove nothing, so the test waits until the
    // library lists it as running.
    ASSERT_TRUE(PumpUntil([&] { return library.IsDownloading(stalled); }));
    Close();
    // The worker has ended by the time the window has gone through its close.
    EXPECT_FALSE(library.GetWorker().IsBusy());
    EXPECT_FALSE(library.IsDownloading(stalled));
    // A download that was stopped must not leave a partial file under its final name.
    EXPECT_FALSE(wxFileExists(Sorvel::Test::GetTestHome() + "/stalled.bin"));
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(Config().HasEntry("/Window/PosX"));
}

// The window puts its own identifier in place for conversions and takes it away when it is
// destroyed. A reference is returned both times, so some identifier is there in either case, and
// its type is what tells them apart.
TEST_F(MainWindow, TheConversionsFindSoundsThroughTheLibraryWhileTheWindowLives)
{
    using programConverter::CLibrarySoundIdentifier;
    Open();
    EXPECT_NE(dynamic_cast<CLibrarySoundIdentifier*>(&programConverter::GetSoundIdentifier()), nullptr);
    m_frame->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(dynamic_cast<CLibrarySoundIdentifier*>(&programConverter::GetSoundIdentifier()), nullptr);
}

// Calls the session's event functions directly, with no instrument behind them, and follows which
// status fields and commands change with each.
TEST_F(MainWindow, FollowsWhatTheSessionReports)
{
    CScriptedSessionMaker maker;
    Open();
    ISessionEvents& events = Frame().GetSessionEvents();
    events.SetStatus("Connected to Ulvo Brallo 4 v1.00", 4);
    // The flag asks for the text in field 0 to be kept. The same call with false, further down,
    // empties that field.
    events.OnInstrumentReady(true);
    EXPECT_EQ(Status(4), "Connected to Ulvo Brallo 4 v1.00");
    EXPECT_EQ(Status(0), kNotConnected) << "kept when the session asks so";
    for (const char* command : {"ID_MENUITEM_BACKUP", "ID_MENUITEM_RESTORE", "ID_MENUITEM_FORMAT", "ID_MENUITEM_FIND"})
        EXPECT_TRUE(Enabled(command)) << command;
    // Commands that need a partition page or a selection stay off until there is one.
    for (const char* command : {"ID_MENUITEM_SOUND_UPLOAD", "ID_MENUITEM_RENAME", "ID_MENUITEM_EXPORT"})
        EXPECT_FALSE(Enabled(command)) << command;

    // Written so there is something to clear: the start of an operation empties field 3 and
    // switches the instrument commands off, and its end switches them on again.
    events.SetStatus("Receiving file list...", 3);
    events.OnOperationStart();
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_EQ(Status(3), "");
    events.OnOperationEnd();
    EXPECT_TRUE(Enabled("ID_MENUITEM_BACKUP"));

    events.OnInstrumentReady(false);
    EXPECT_EQ(Status(0), "");
    // Fields 0 and 3 are filled once more, so that finding them empty after the disconnection
    // shows they were cleared then and not earlier.
    events.SetStatus("Ready", 0);
    events.SetStatus("Erasing", 3);
    events.OnInstrumentDisconnected();
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_EQ(Status(0), "");
    EXPECT_EQ(Status(3), "");
}

TEST_F(MainWindow, ShowsTheSessionsErrorsOnlyWithTextAndCaption)
{
    Open();
    // Without text or caption nothing is shown (a box would fail the test).
    Frame().ShowError("", "Download Failed");
    Frame().ShowError("Unable to download", "");
    wxTEST_DIALOG(Frame().ShowError("Unable to download: File system is full", "Download Failed"),
                  Sorvel::Test::CExpectMessage("Unable to download: File system is full", "Download Failed"));
}

TEST_F(MainWindow, ShowsTheWelcomePanelOnceItsTimerFires)
{
    Open();
    wxWindow* welcome = XRCCTRL(Frame(), "ID_PANEL_WELCOME_SCREEN", wxPanel);
    ASSERT_NE(welcome, nullptr);
    // However long the start took, the panel waits for its delay to run out.
    PumpPending();
    EXPECT_FALSE(welcome->IsShown());
    ASSERT_TRUE(WelcomeDelay().Pending());
    // Fires the delay by hand, so the outcome does not depend on how fast the machine is.
    WelcomeDelay().Fire();
    EXPECT_TRUE(welcome->IsShown());
    EXPECT_FALSE(XRCCTRL(Frame(), "ID_PANEL_INSPECTOR", wxPanel)->IsShown());
    EXPECT_FALSE(Screenshot("main-window-welcome").empty());

    // At the window's first size the request to connect fits its field whole.
    wxStatusBar* bar = Frame().GetStatusBar();
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    // The widths below hold for the default size; at another size the shares would differ, so the
    // size is checked first.
    EXPECT_EQ(Frame().GetSize(), ShellApp().GetWindowLimits().defaultSize);
    // The border is counted on both sides of the text. The comparison is strict, so a field with
    // no pixel to spare fails.
    EXPECT_GT(field.width, bar->GetTextExtent(Status(0)).x + 2 * bar->GetBorderX()) << Status(0);
    // So does a selection with its size.
    const wxString selection = "1 program selected (0.0 MB)";
    // The field rectangle is read again for field 3, which holds the selection; its text is
    // measured, not set.
    ASSERT_TRUE(bar->GetFieldRect(3, field));
    EXPECT_GT(field.width, bar->GetTextExtent(selection).x + 2 * bar->GetBorderX()) << selection;
}

// A long report in the activity field is shown whole where the bar has room, and where it
// has not it ends in an ellipsis, whole in the tooltip: never a label cut after its colon.
TEST_F(MainWindow, ALongActivityTextIsShownWholeOrEndsInAnEllipsis)
{
    Open();
    wxStatusBar* bar = Frame().GetStatusBar();
    const wxString cancelled = "Download cancelled. Written: \"Long Choir\". Not written: \"Long Strings\" (removed from "
                               "the instrument), \"Long Brass\".";
    const wxString connected = "Connected to Ulvo Brallo 4 v1.00";
    // Field 4 is filled first, so the long report has to take its room from the bar while another
    // field needs its own.
    Frame().GetSessionEvents().SetStatus(connected, 4);
    Frame().GetSessionEvents().SetStatus(cancelled, 0);
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    EXPECT_GT(field.width, bar->GetTextExtent(cancelled).x + 2 * bar->GetBorderX()) << "the whole report fits";
    ASSERT_TRUE(bar->GetFieldRect(4, field));
    // The 30 extra pixels are an allowance for the grip in the window's corner, which would
    // otherwise cover the end of the last field.
    EXPECT_GT(field.width, bar->GetTextExtent(connected).x + 2 * bar->GetBorderX() + 30)
        << "the other fields keep their room, the last beside the size grip";
    EXPECT_FALSE(Screenshot("main-window-long-status").empty());

    EXPECT_TRUE(bar->HasFlag(wxSTB_ELLIPSIZE_END)) << "a longer one ends in an ellipsis";
    // Three times the report that just fitted, so that it does not fit even with the room the
    // other fields can spare.
    const wxString longer = cancelled + " " + cancelled + " " + cancelled;
    Frame().GetSessionEvents().SetStatus(longer, 0);
    EXPECT_TRUE(bar->GetToolTipText().Contains(longer)) << "and shows whole in the tooltip";
    Frame().GetSessionEvents().SetStatus("", 0);
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    // The field must narrow again once its text is gone. If it kept its widest size, the other
    // fields would be left short for the rest of the run.
    EXPECT_LT(field.width, bar->GetTextExtent(cancelled).x) << "the field gives the room back";
}

// Ctrl+Q ends the program from the welcome page too, where nothing in the window has the
// keyboard: the keys go to the window as the user types them.
TEST_F(MainWindow, CtrlQQuitsFromTheWelcomePage)
{
    CScriptedSessionMaker maker;
    Open();
    Screenshot("main-window-welcome-before-quit");
    ASSERT_TRUE(XRCCTRL(Frame(), "ID_PANEL_WELCOME_SCREEN", wxPanel)->IsShown());
    // The X server is shared with other test programs, whose windows may take the keyboard
    // for a moment: the keys are given again until they reach this window.
    wxUIActionSimulator keys;
    bool gone = false;
    // At most five attempts of two seconds each. The loop tests gone before it touches the frame
    // again, since the window no longer exists after a successful try.
    for (int attempt = 0; attempt < 5 && !gone; ++attempt) {
        Frame().Raise();
        PumpPending();
        keys.Char('q', wxMOD_CONTROL);
        gone = PumpUntil([&] { return Gone(); }, 2000);
    }
    EXPECT_TRUE(gone) << "the window is still open";
}

// --- With the protocol session and a virtual instrument ------------------------------------


TEST_F(MainWindowWithInstrument, TheStatusBarFollowsAnInstrumentConnectingAndBeingUnplugged)
{
    Open();
    ASSERT_NE(Session(), nullptr);
    EXPECT_EQ(Status(0), kNotConnected);
    EXPECT_EQ(Status(4), "");
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));

    auto device = Connect();
    EXPECT_EQ(Status(4), "Connected to Ulvo Brallo 2 v3.00");
    EXPECT_EQ(Status(0), "") << "the synchronisation's text is gone";
    EXPECT_TRUE(Enabled("ID_MENUITEM_BACKUP"));
    // The sound library asks the session for the instrument and the file cache.
    CSoundLibrary& library = *CSoundLibrary::GetInstance();
    EXPECT_FALSE(library.GetCachedFiles().GetFolder().empty());
    const wxString cacheFolder = Session()->GetManager().GetLibraryLink().GetFileCacheFolder();
    // The library keeps its files in a folder of its own below the session's cache folder, so the
    // start of the path is compared and not the whole.
    EXPECT_TRUE(library.GetCachedFiles().GetFolder().StartsWith(cacheFolder));
    EXPECT_FALSE(Screenshot("main-window-connected").empty());

    m_session.Unplug(*device);
    // Unplugging changes the simulated bus; the rescan has the session look at it, and the status
    // text follows once events are pumped.
    m_session.Rescan();
    EXPECT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }));
    EXPECT_FALSE(Session()->IsReady());
    EXPECT_EQ(Status(0), "");
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
}

// With an instrument the first picture is its content: the large icons come right after it,
// without waiting, and the sound library's panes, whose tab is not shown, are not made.
TEST_F(MainWindowWithInstrument, TheContentShownBringsTheLargeIconsAndLeavesTheLibraryPanesUnmade)
{
    Open();
    // Checked before connecting, so the complete set found afterwards must have come with the
    // instrument's content.
    EXPECT_FALSE(Frame().GetSessionEvents().GetWindowIcons().IsComplete());
    auto device = Connect();
    EXPECT_TRUE(Frame().GetSessionEvents().GetWindowIcons().IsComplete());
    // The idle delay must not be left running, since the icons it would bring are already there.
    EXPECT_FALSE(IconDelay().Pending());
    EXPECT_EQ(Frame().GetIcons().GetIconCount(), 7u);
    // The lookup gives null where the panes do not exist, and the matching focus command is off
    // because it would have nothing to focus.
    EXPECT_EQ(Frame().FindSoundLibraryPanes(), nullptr);
    EXPECT_FALSE(Enabled("ID_MENUITEM_FOCUS_SOUND_LIB"));
}

TEST_F(MainWindowWithInstrument, ClosingWithAnIdleInstrumentTellsItTheSessionEndsThenCloses)
{
    Open();
    auto device = Connect();
    Close();
    // The window stays until the instrument has been told; the settings are written
    // meanwhile.
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(m_frame));
    // Read from the bar directly and without pumping, so it is the text Close() itself left.
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), "Quitting...");
    EXPECT_TRUE(Config().HasEntry("/Window/SizeX"));
    // Kept outside the polling function, so the state of the instrument is read inside Access and
    // judged outside it. The instrument has been told when its file notices are off and its
    // display period is closed; the window has to be gone as well.
    bool told = false;
    EXPECT_TRUE(PumpUntil([&] {
        device->Access([&](Sim::CVirtualInstrument& instrument) {
            told = !instrument.FileServer()->IsNoticeEnabled(0) && !instrument.Display()->IsPeriodOpen();
        });
        return told && Gone();
    }));
}

// The same refusal as with the scripted session, but produced by a real operation that is held
// open by withholding the instrument's replies.
TEST_F(MainWindowWithInstrument, ClosingWhileTheInstrumentWorksIsRefusedUntilItIsDone)
{
    Open();
    auto device = Connect();
    // The instrument keeps its answers: the re-read of its partitions runs until they come.
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.HoldReplies(); });
    // Success means that the re-read has started. It cannot finish while the replies are held, so
    // the session stays busy for as long as the test needs.
    ASSERT_EQ(Session()->GetCommand()->RefreshAllPartitions(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP")) << "busy";
    wxTEST_DIALOG(EXPECT_FALSE(Close()),
                  Sorvel::Test::CExpectMessage("There is an operation in progress. Please cancel this before quitting.",
                                               "Operation In Progress"));
    EXPECT_EQ(Status(0), "Quit cancelled.");
    EXPECT_FALSE(Gone());
    EXPECT_EQ(Frame().GetCloseAttempts(), 1);

    // The held replies let the operation run to its end, which switches the commands on again and
    // sets the count of refused closings back to 0.
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
    ASSERT_TRUE(PumpUntil([&] { return Enabled("ID_MENUITEM_BACKUP"); }, 10000));
    EXPECT_EQ(Frame().GetCloseAttempts(), 0) << "the operation's end resets the count";
    Close();
    EXPECT_TRUE(PumpUntil([&] { return Gone(); }, 10000));
}

// With nobody to say goodbye to, the window is gone straight after Close(), without the waiting
// that the connected tests need.
TEST_F(MainWindowWithInstrument, ClosingWithoutAnInstrumentClosesAtOnce)
{
    Open();
    Close();
    EXPECT_TRUE(Gone());
}

// The third request in a row closes while the instrument still works; the session goes with
// the window and leaves nothing behind that reports to it.
TEST_F(MainWindowWithInstrument, TheThirdCloseWhileTheInstrumentWorksClosesRegardless)
{
    Open();
    auto device = Connect();
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.HoldReplies(); });
    ASSERT_EQ(Session()->GetCommand()->RefreshAllPartitions(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    for (int attempt = 1; attempt <= 2; ++attempt)
        wxTEST_DIALOG(Close(), Sorvel::Test::CExpectMessage(
                                   "There is an operation in progress. Please cancel this before quitting.",
                                   "Operation In Progress"));
    // No box is expected around this call, unlike the two before it: the count of 2 makes the
    // window skip the question.
    Close();
    EXPECT_TRUE(Gone());
    // The replies arrive after the window has closed. Pumping hands them to whatever still
    // listens, so a session part that outlived the window would show itself here.
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
    PumpPending();
}

TEST_F(MainWindowWithInstrument, TheSessionsFileCacheIsTheStoredOne)
{
    const wxString folder = Sorvel::Test::GetTestHome() + "/cache";
    // Folder and size are stored before Open(), as the session's cache is set up from them.
    Config().Write("/Window/FileCacheDir", folder);
    Config().Write("/Window/FileCacheMaxSize", 2048L);
    Open();
    Orsk::FileManager::CFileCache& cache = Session()->GetManager().GetFileCache().Cache();
    // Going through wxFileName drops a trailing separator, so the folder is compared whether or
    // not the cache keeps one.
    EXPECT_EQ(wxFileName::DirName(cache.GetFolder()).GetPath(), folder);
    EXPECT_EQ(cache.GetMaxSizeMB(), 2048u);
    EXPECT_TRUE(CSoundLibrary::GetInstance()->GetCachedFiles().GetFolder().StartsWith(folder));
}

// Edit > Preferences... applies what the dialog changed to the session's cache and stores
// it; Cancel, and OK without a change, apply and store nothing; a folder the cache cannot
// take stores nothing and says so.
TEST_F(MainWindowWithInstrument, ThePreferencesApplyAndStoreWhatTheDialogChanged)
{
    Open();
    ASSERT_NE(Session(), nullptr);
    Orsk::FileManager::CFileCache& cache = Session()->GetManager().GetFileCache().Cache();
    const uint32_t initial = cache.GetMaxSizeMB();
    // Sends the menu command as the user's click would. It returns once the dialog has been
    // answered, so the results can be read right after.
    const auto menu = [&] {
        wxCommandEvent event(wxEVT_MENU, XRCID("ID_MENUITEM_PREFERENCES"));
        Frame().ProcessWindowEvent(event);
    };
    const auto preferences = [&](std::function<void(Orsk::Preferences::SFileCachePrefs&)> edit, int answer) {
        wxTEST_DIALOG(menu(), CEditPrefs(std::move(edit), answer));
    };
    // The size entry stands for all the stored cache settings: as long as it is missing, nothing
    // has been saved.
    const auto stored = [] { return Config().HasEntry("/Window/FileCacheMaxSize"); };

    // Cancel is given a real change and OK is given none, so each shows on its own that nothing is
    // applied. The status keeps its old text in both cases.
    preferences([](auto& prefs) { prefs.maxSizeMB = 4096; }, wxID_CANCEL);
    preferences([](auto&) {}, wxID_OK);
    EXPECT_EQ(cache.GetMaxSizeMB(), initial);
    EXPECT_FALSE(stored());
    EXPECT_EQ(Status(0), kNotConnected);

    const wxString folder = Sorvel::Test::GetTestHome() + "/moved-cache";
    preferences(
        [&](auto& prefs) {
            // All three values change at once, and each is looked for in the store. Switching the
            // cache off is stored as 0, although the window still starts its session with the
            // cache on.
            prefs.maxSizeMB = 4096;
            prefs.enabled = false;
            prefs.location = folder;
        },
        wxID_OK);
    EXPECT_EQ(cache.GetMaxSizeMB(), 4096u);
    EXPECT_EQ(wxFileName::DirName(cache.GetFolder()).GetPath(), folder);
    EXPECT_EQ(Config().ReadLong("/Window/FileCacheMaxSize", 0), 4096);
    EXPECT_EQ(Config().ReadLong("/Window/EnableFileCache", 1), 0);
    EXPECT_EQ(Config().Read("/Window/FileCacheDir"), folder);
    EXPECT_EQ(Status(0), "File cache preferences updated successfully.");

    // A maximum the cache refuses (the slider cannot set one; the record can).
    wxTEST_DIALOG(menu(), CEditPrefs([](auto& prefs) { prefs.maxSizeMB = 500; }, wxID_OK),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Failed to update preferences. Please try again."));
    // The refused 500 must leave the last accepted 4096 in the store.
    EXPECT_EQ(Config().ReadLong("/Window/FileCacheMaxSize", 0), 4096);
    EXPECT_EQ(Status(0), "File cache preferences update failed.");
}

// With an instrument connected, the preferences start from what the cache uses now, and a
// change the cache took only in part (the move, not the maximum) is stored as far as it was
// taken: the next start looks for the cache where it is.
TEST_F(MainWindowWithInstrument, ThePreferencesStoreTheFolderTheCacheMovedToWhenItsMaximumIsRefused)
{
    Open();
    auto device = Connect();
    Orsk::FileManager::CFileCache& cache = Session()->GetManager().GetFileCache().Cache();
    const auto menu = [&] {
        wxCommandEvent event(wxEVT_MENU, XRCID("ID_MENUITEM_PREFERENCES"));
        Frame().ProcessWindowEvent(event);
    };
    wxTEST_DIALOG(menu(), CEditPrefs([](auto& prefs) { prefs.maxSizeMB = 4096; }, wxID_OK));
    // Starts at 0, a value the cache does not take, so reading 4096 shows that the dialog opened
    // and that its record was filled from the cache.
    int64_t shown = 0;
    wxTEST_DIALOG(menu(), CEditPrefs([&](auto& prefs) { shown = prefs.maxSizeMB; }, wxID_OK));
    EXPECT_EQ(shown, 4096) << "the dialog shows the maximum the cache has now";

    const wxString folder = Sorvel::Test::GetTestHome() + "/moved-while-connected";
    // Joins a folder the cache can take with a maximum it refuses, so one change succeeds and the
    // other fails in a single OK.
    const auto moveAndRefuse = [&](auto& prefs) {
        prefs.location = folder;
        prefs.maxSizeMB = 500;
    };
    wxTEST_DIALOG(menu(), CEditPrefs(moveAndRefuse, wxID_OK),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Failed to update preferences. Please try again."));
    EXPECT_EQ(Status(0), "File cache preferences update failed.");
    // The folder has moved although the update is reported as failed. Had the old folder stayed in
    // the store, the next start would look for the cached files where they no longer are.
    EXPECT_EQ(wxFileName::DirName(cache.GetFolder()).GetPath(), folder);
    EXPECT_EQ(cache.GetMaxSizeMB(), 4096u);
    EXPECT_EQ(Config().Read("/Window/FileCacheDir"), folder);
    EXPECT_EQ(Config().ReadLong("/Window/FileCacheMaxSize", 0), 4096);
}

// A message box that notes it was shown, for a box that comes while events are pumped.
class CNotedMessage : public Sorvel::Test::CExpectMessageStarting {
public:
    // The flag is held by reference, so it has to outlive this object; the test declares it before
    // the box is expected.
    CNotedMessage(const wxString& start, const wxString& caption, bool& shown)
        : CExpectMessageStarting(start, caption), m_shown(shown)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        // The function is const, but the flag lies outside the object and can be set through the
        // reference. A polling loop then sees that the box has come.
        m_shown = true;
        // The mask picks the icon out of the style, so the buttons in the same value do not affect
        // the comparison.
        EXPECT_EQ(dialog->GetMessageDialogStyle() & wxICON_MASK, wxICON_WARNING);
        return CExpectMessageStarting::OnInvoked(dialog);
    }

private:
    bool& m_shown;
};

TEST_F(MainWindowWithInstrument, AnInstrumentWithoutTheProtocolsIsReportedOverTheWindowAndLeftAlone)
{
    Open();
    // A copy of the model's profile, so the change to its file transfer slot stays in this test.
    // The other slots are left as they are, which makes that one the reason for the refusal.
    Sim::SInstrumentProfile profile = Sim::GetModelProfile("brallo2");
    profile.slots[Orsk::ProtocolManager::CProtocolClients::kSlotFileTransfer] = {true, 11};
    m_session.Plug(profile);
    // The box does not come from a direct call but while events are handled, so the pumping below
    // goes on until the flag says it was shown.
    bool shown = false;
    wxTEST_DIALOG(
        {
            m_session.Rescan();
            EXPECT_TRUE(PumpUntil([&] { return shown; }));
        },
        CNotedMessage("The connected Ulvo Brallo 2 (v3.00) does not support required protocols",
                      "Protocol Not Supported", shown));
    PumpPending();
    EXPECT_FALSE(Session()->IsReady());
    // The instrument's name must not appear as connected: field 4 stays as it was before the
    // rescan.
    EXPECT_EQ(Status(4), "");
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
}

TEST_F(MainWindowWithInstrument, ShowsTheProgressOfTheSessionsOperations)
{
    Open();
    ISessionEvents& events = Frame().GetSessionEvents();
    events.SetCancellable(true);
    EXPECT_TRUE(Frame().GetTransferProgress().GetCancelButton()->IsEnabled());
    events.SetStatus("About 2 minutes", 2);
    // The bar takes the done part of the total: 40 of 100 gives 0.4.
    EXPECT_FALSE(events.OnTransferProgress({40, 100, true, 95}));
    EXPECT_DOUBLE_EQ(Frame().GetTransferProgress().GetProgressBar()->GetValue(), 0.4);
    // Done: the time text goes, and the next operation starts from nothing.
    EXPECT_FALSE(events.OnTransferProgress({100, 100, true, 0}));
    EXPECT_EQ(Status(2), "");
    EXPECT_FALSE(Frame().GetTransferProgress().GetCancelButton()->IsEnabled());
    EXPECT_EQ(Frame().GetTransferProgress().GetCombinedProgress(), 0);
    events.SetCancellable(false);
    EXPECT_FALSE(Frame().GetTransferProgress().GetCancelButton()->IsEnabled());
}

// A conversion reports to the window's progress display and stops at its Cancel button;
// once the window is gone it reports to nobody.
TEST_F(MainWindowWithInstrument, AConversionHearsTheWindowsCancelButton)
{
    Open();
    programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
    EXPECT_EQ(converter.OnProgress(50), Orsk::Progress::PROGRESS_CONTINUE);
    // Makes the operation cancellable first, as the session does, so the button is enabled when it
    // is pressed.
    Frame().GetSessionEvents().SetCancellable(true);
    // The press is built by hand from the button's id and the button itself, then sent to its
    // handler, so no mouse or keyboard focus is needed.
    wxCommandEvent cancel(wxEVT_BUTTON, Frame().GetTransferProgress().GetCancelButton()->GetId());
    cancel.SetEventObject(Frame().GetTransferProgress().GetCancelButton());
    Frame().GetTransferProgress().GetCancelButton()->GetEventHandler()->ProcessEvent(cancel);
    EXPECT_EQ(converter.OnProgress(60), Orsk::Progress::PROGRESS_CANCEL);
    EXPECT_FALSE(Screenshot("main-window-conversion-cancelled").empty());

    m_frame->Destroy();
    wxTheApp->ProcessIdle();
    // Neither the deleted window nor its earlier Cancel may reach the converter now: it has to
    // answer that the work goes on.
    EXPECT_EQ(converter.OnProgress(70), Orsk::Progress::PROGRESS_CONTINUE);
}

} // namespace

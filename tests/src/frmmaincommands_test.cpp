#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/srchctrl.h>
#include <wx/testing.h>

#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/filelistsimple.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/panesearch.h"
#include "orsk/filemanager/view/fileview/inspector.h"
#include "orsk/widget/toolbarbutton.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "src/commands/windowcommand.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/partitionpage.h"
#include "src/toolbar.h"
#include "tests/src/mainwindowfixture.h"
#include "tests/support/expectmessage.h"
#include "tests/support/windowtest.h"

namespace {

// Rows of the page's active list.
int Rows(const CPartitionPage& page) { return page.GetPanes().GetActiveLibrarian().GetList().GetItemCount(); }

// The keyboard focus is in the page's search field (or the native entry inside it). Asked
// right after the command, before any event is handled: the window's record of where it put
// the focus holds until the X server's focus events arrive, and under a shared X server
// another program's window may take the focus away in the meantime.
bool SearchHasFocus(const CPartitionPage& page)
{
    const wxWindow* search = &page.GetPanes().GetActiveLibrarian().GetSearch().GetCtrl();
    for (const wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent())
        if (window == search)
            return true;
    return false;
}

using Sorvel::Test::MainWindowWithInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

class MainWindowCommands : public MainWindowWithInstrument {
protected:
    // Connected to an instrument with programs, pianos and samples, its pages filled, on
    // the program page.
    void SetUpInstrument()
    {
        Open();
        m_device = Connect("brallo4");
        m_programs = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
        ASSERT_NE(m_programs, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Rows(*m_programs) == 8; }));
    }
    void Send(const char* menuItem, bool checked = false)
    {
        Handle(menuItem, checked);
        PumpPending();
    }
    // The command alone, with no event handled after it.
    void Handle(const char* menuItem, bool checked = false)
    {
        wxCommandEvent menu(wxEVT_MENU, XRCID(menuItem));
        menu.SetInt(checked ? 1 : 0);
        Frame().GetEventHandler()->ProcessEvent(menu);
    }
    void Click(int toolbarId)
    {
        wxCommandEvent click(wxEVT_BUTTON, toolbarId);
        Frame().GetEventHandler()->ProcessEvent(click);
        PumpPending();
    }
    Orsk::Widget::CToolBarButton* Button(size_t index) { return Frame().GetDrawnToolBar()->GetButton(index); }
    bool Checked(const char* name) { return Item(name)->IsChecked(); }
    int Partition(const char* name) { return Frame().GetPages().at(static_cast<size_t>(Frame().GetTabRow().FindTabIndex(name)))->GetPartitionIndex(); }
    void SelectPrograms(std::initializer_list<int> locations)
    {
        std::vector<Orsk::Protocol::FileTransfer::SFileLocation> wanted;
        for (int location : locations)
            wanted.push_back({m_programs->GetPartitionIndex(), location / 4, location % 4});
        m_programs->SelectLocations(wanted);
        PumpPending();
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    CPartitionPage* m_programs = nullptr;
};

TEST_F(MainWindowCommands, TheCommandsFollowTheSelectionAndTheBusyState)
{
    SetUpInstrument();
    EXPECT_FALSE(Enabled("ID_MENUITEM_DELETE"));
    EXPECT_FALSE(Button(6)->IsEnabled());
    EXPECT_EQ(Status(3), "");
    SelectPrograms({0, 2});
    EXPECT_TRUE(Enabled("ID_MENUITEM_DELETE"));
    EXPECT_TRUE(Button(6)->IsEnabled());
    EXPECT_FALSE(Enabled("ID_MENUITEM_RELINK")) << "programs are relinked one at a time";
    EXPECT_TRUE(Enabled("ID_MENUITEM_RENAME")) << "the librarian renames what is selected";
    EXPECT_TRUE(Status(3).StartsWith("2 programs selected")) << Status(3);
    EXPECT_TRUE(Button(13)->IsEnabled()) << "backup";
    Frame().GetViewPanes().GetRefreshTimer().Notify();
    EXPECT_FALSE(Screenshot("main-window-selection-status").empty());

    // While the instrument works, nothing that changes it can be started.
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.HoldReplies(); });
    ASSERT_EQ(Session()->GetCommand()->RefreshAllPartitions(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    for (const char* command : {"ID_MENUITEM_DELETE", "ID_MENUITEM_RELINK", "ID_MENUITEM_BACKUP", "ID_MENUITEM_SHOW_EMPTY"})
        EXPECT_FALSE(Enabled(command)) << command;
    EXPECT_FALSE(Button(6)->IsEnabled());
    EXPECT_FALSE(Button(13)->IsEnabled());
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
    ASSERT_TRUE(PumpUntil([&] { return Enabled("ID_MENUITEM_BACKUP"); }, 10000));
    EXPECT_TRUE(Enabled("ID_MENUITEM_DELETE")) << "the selection is still there";
    EXPECT_TRUE(Enabled("ID_MENUITEM_SOUND_UPLOAD"));

    // On the piano page: no programs to relink, the library's pane may be shown.
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Piano"));
    EXPECT_FALSE(Enabled("ID_MENUITEM_RELINK"));
    EXPECT_TRUE(Enabled("ID_MENUITEM_SOUND_LIBRARY"));
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Program"));
    EXPECT_FALSE(Enabled("ID_MENUITEM_SOUND_LIBRARY")) << "the library has no programs";
}

// Each command enables its own items from the enable rules: a row no command takes would
// leave its item disabled for good, a row two take would be switched twice.
TEST_F(MainWindowCommands, EveryRowOfTheEnableRulesIsTakenByOneCommand)
{
    Open();
    SCommandState state;
    state.multiple = true;  // the rows of the device commands too
    const std::vector<SCommandState::SSwitch> table = state.Evaluate();
    std::map<std::pair<std::string, int>, int> takers;
    for (const CWindowCommand* command : Frame().GetCommands())
        for (const SCommandState::SSwitch& row : command->OwnRows(table))
            ++takers[{row.menuItem ? row.menuItem : "", row.toolbarButton}];
    for (const SCommandState::SSwitch& row : table)
        EXPECT_EQ((takers[{row.menuItem ? row.menuItem : "", row.toolbarButton}]), 1)
            << (row.menuItem ? row.menuItem : "no menu item") << ", toolbar button " << row.toolbarButton;
    EXPECT_FALSE(Screenshot("main-window-commands-unconnected").empty());
}

// The bundle commands follow the model: a Dremo's programs report their dependencies as a
// Brallo 4's do, but the Dremo makes no bundles, so neither the menus, the toolbar nor the file
// list's own upload offer one, and nothing opens when the commands arrive all the same.
TEST_F(MainWindowCommands, TheBundleCommandsAreOfferedOnlyWhereTheModelMakesBundles)
{
    Open();
    struct SCase {
        const char* model;
        bool bundles;
        const char* screenshot;
    } cases[] = {
        {"brallo4", true, "main-window-bundles-offered"},
        {"dremo", false, "main-window-bundles-not-offered"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model);
        if (m_device) {
            m_session.Unplug(*m_device);
            m_session.Rescan();
            ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }));
        }
        m_device = Connect(c.model);
        Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Program"));
        PumpPending();
        IPartitionPage* page = Frame().GetCurrentPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->GetFeatures().hasDependencies) << "the instrument reports the programs' dependencies";
        ASSERT_TRUE(Enabled("ID_MENUITEM_BACKUP"));
        for (const char* item : {"ID_MENUITEM_BUNDLE_UPLOAD", "ID_MENUITEM_BUNDLE_DOWNLOAD"})
            EXPECT_EQ(Enabled(item), c.bundles) << item;
        for (const int id : {10076, 10077}) {
            const wxWindow* button = wxWindow::FindWindowById(id, &Frame());
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->IsEnabled(), c.bundles) << id;
        }
        EXPECT_TRUE(Enabled("ID_MENUITEM_SOUND_UPLOAD")) << "the other transfers stay";
        EXPECT_FALSE(Screenshot(c.screenshot).empty());
        if (c.bundles)
            continue;
        // A shortcut or a late event finds the commands off: no upload dialog, no chooser.
        page->SelectLocations({{page->GetPartitionIndex(), 0, 0}});
        PumpPending();
        wxTestingModalHook nothingShown(__FILE__, __LINE__, __WXFUNCTION__);
        Send("ID_MENUITEM_BUNDLE_UPLOAD");
        Send("ID_MENUITEM_BUNDLE_DOWNLOAD");
        Click(10076);
        Click(10077);
        wxCommandEvent upload(Orsk::FileManager::View::EVT_FILE_LIST_UPLOAD_TO_BUNDLE);
        upload.SetEventObject(page->GetWindow());
        page->GetWindow()->GetEventHandler()->ProcessEvent(upload);
        PumpPending();
        nothingShown.CheckUnmetExpectations();
        EXPECT_TRUE(Enabled("ID_MENUITEM_BACKUP")) << "nothing started";
    }
}

TEST_F(MainWindowCommands, MenuAndToolbarCommandsReachTheCurrentPage)
{
    SetUpInstrument();
    Send("ID_MENUITEM_SELECT_ALL");
    EXPECT_EQ(m_programs->GetSelection().size(), 8u);
    EXPECT_EQ(Status(3).BeforeFirst(' '), "8");
    SelectPrograms({0, 1});
    Send("ID_MENUITEM_INVERT_SELECTION");
    EXPECT_EQ(m_programs->GetSelection().size(), 6u);
    Handle("ID_MENUITEM_FIND");
    EXPECT_TRUE(SearchHasFocus(*m_programs));
    PumpPending();

    // Delete, from the toolbar: asked first, then gone from the instrument.
    SelectPrograms({7});
    const int programs = m_programs->GetPartitionIndex();
    wxTEST_DIALOG(Click(CFrmMain::ID_TOOL_DELETE),
                  Sorvel::Test::CExpectMessage("Are you sure you want to delete the program \"Vibes Room\"?", "Delete", wxID_YES));
    ASSERT_TRUE(PumpUntil([&] { return Enabled("ID_MENUITEM_BACKUP") && Rows(*m_programs) == 7; },
                          10000));
    bool onInstrument = true;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        onInstrument = instrument.Content().Find(programs, {1, 3}) != nullptr;
    });
    EXPECT_FALSE(onInstrument);
    // Answered no, nothing goes.
    SelectPrograms({0});
    wxTEST_DIALOG(Send("ID_MENUITEM_DELETE"),
                  Sorvel::Test::CExpectMessage("Are you sure you want to delete the program \"Grand Hall\"?", "Delete", wxID_NO));
    EXPECT_EQ(Rows(*m_programs), 7);
    EXPECT_EQ(Status(0), "Delete cancelled.") << "the page's panes report on the status bar";
}

TEST_F(MainWindowCommands, InfoTheLibraryAndDualViewExcludeOneAnother)
{
    SetUpInstrument();
    Send("ID_MENUITEM_SPLIT_PANE", true);
    EXPECT_TRUE(Checked("ID_MENUITEM_SPLIT_PANE"));
    EXPECT_TRUE(Button(2)->IsToggled());
    for (IPartitionPage* page : Frame().GetPages())
        EXPECT_EQ(page->IsDualView(), page->GetFeatures().dualViewAllowed) << page->GetFeatures().itemNoun;
    EXPECT_FALSE(Checked("ID_MENUITEM_INSPECTOR"));

    // Info turns the second list off everywhere.
    Send("ID_MENUITEM_INSPECTOR", true);
    EXPECT_TRUE(Checked("ID_MENUITEM_INSPECTOR"));
    EXPECT_TRUE(Button(1)->IsToggled());
    EXPECT_FALSE(Checked("ID_MENUITEM_SPLIT_PANE"));
    EXPECT_FALSE(Button(2)->IsToggled());
    for (IPartitionPage* page : Frame().GetPages())
        EXPECT_FALSE(page->IsDualView());
    EXPECT_TRUE(Frame().GetViewPanes().GetInspector()->IsShown());
    EXPECT_FALSE(Screenshot("main-window-view-info").empty());

    // The library, on a page whose partition it has sounds for, hides Info.
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Piano"));
    Click(CFrmMain::ID_TOOL_SOUND_LIBRARY);
    EXPECT_TRUE(Checked("ID_MENUITEM_SOUND_LIBRARY"));
    EXPECT_TRUE(Button(0)->IsToggled());
    EXPECT_FALSE(Checked("ID_MENUITEM_INSPECTOR"));
    EXPECT_FALSE(Frame().GetViewPanes().GetInspector()->IsShown());
    EXPECT_TRUE(XRCCTRL(Frame(), "ID_PANEL_SOUND_LIBRARY", wxPanel)->IsShown());
    EXPECT_FALSE(Enabled("ID_SNDLIB_CACHE")) << "the library lists nothing to save";
    EXPECT_FALSE(Enabled("ID_SNDLIB_TRANSFER")) << "until the library's list has a selection";
    Frame().GetMenuHandler()->EnableTransfer(true);
    EXPECT_TRUE(Enabled("ID_SNDLIB_TRANSFER"));
    EXPECT_FALSE(Screenshot("main-window-view-library").empty());
    // A partition without library sounds takes the pane away; the next one with them
    // brings it back.
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Program"));
    EXPECT_FALSE(Checked("ID_MENUITEM_SOUND_LIBRARY"));
    EXPECT_FALSE(XRCCTRL(Frame(), "ID_PANEL_SOUND_LIBRARY", wxPanel)->IsShown());
    EXPECT_FALSE(Enabled("ID_SNDLIB_TRANSFER"));
    EXPECT_FALSE(Enabled("ID_SNDLIB_CACHE"));
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Samp Lib"));
    EXPECT_TRUE(Checked("ID_MENUITEM_SOUND_LIBRARY"));

    // Dual View from the toolbar hides the library.
    Click(CFrmMain::ID_TOOL_DUAL_VIEW);
    EXPECT_TRUE(Checked("ID_MENUITEM_SPLIT_PANE"));
    EXPECT_FALSE(Checked("ID_MENUITEM_SOUND_LIBRARY"));
    EXPECT_FALSE(Screenshot("main-window-view-dual").empty());
}

// Dual view takes the Info pane's place while it is on, and gives it back when it ends;
// organize mode leaves it where it is. Beside it, the list still shows where its files'
// transfers are: the Status column starts in sight.
TEST_F(MainWindowCommands, TheInfoPaneComesBackAsItWasAfterDualViewAndOrganize)
{
    SetUpInstrument();
    const auto infoShown = [&] {
        return Checked("ID_MENUITEM_INSPECTOR") && Button(1)->IsToggled() &&
               Frame().GetViewPanes().GetInspector()->IsShownOnScreen();
    };
    const auto statusInSight = [&](const char* page) {
        Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex(page));
        PumpPending();
        auto* shown = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
        ASSERT_NE(shown, nullptr);
        const Orsk::FileManager::View::CFileListCtrl& list = shown->GetPanes().GetActiveLibrarian().GetList();
        int start = 0;
        for (int column = 0; column < Orsk::FileManager::View::COLUMN_STATUS; ++column)
            start += list.GetColumnWidth(column);
        EXPECT_LE(start + 170, list.GetClientSize().x) << page << ": the Status column starts at " << start;
    };
    Send("ID_MENUITEM_INSPECTOR", true);
    ASSERT_TRUE(infoShown());
    statusInSight("Samp Lib");
    EXPECT_FALSE(Screenshot("main-window-info-status-column").empty());
    statusInSight("Program");

    Send("ID_MENUITEM_SPLIT_PANE", true);
    EXPECT_FALSE(Checked("ID_MENUITEM_INSPECTOR"));
    Send("ID_MENUITEM_SPLIT_PANE", false);
    EXPECT_TRUE(infoShown()) << "after dual view from the menu";
    Click(CFrmMain::ID_TOOL_DUAL_VIEW);
    EXPECT_FALSE(Checked("ID_MENUITEM_INSPECTOR"));
    Click(CFrmMain::ID_TOOL_DUAL_VIEW);
    EXPECT_TRUE(infoShown()) << "after dual view from the toolbar";

    Send("ID_MENUITEM_SHOW_EMPTY", true);
    EXPECT_TRUE(infoShown()) << "in organize mode";
    Click(CFrmMain::ID_TOOL_ORGANIZE);
    EXPECT_TRUE(infoShown()) << "after organize mode";
    EXPECT_FALSE(Screenshot("main-window-info-back").empty());

    // Hidden before dual view, it stays hidden after.
    Send("ID_MENUITEM_INSPECTOR", false);
    Send("ID_MENUITEM_SPLIT_PANE", true);
    Send("ID_MENUITEM_SPLIT_PANE", false);
    EXPECT_FALSE(Checked("ID_MENUITEM_INSPECTOR"));
    EXPECT_FALSE(Frame().GetViewPanes().GetInspector()->IsShown());
}

TEST_F(MainWindowCommands, OrganizeAndAutoSelectApplyToEveryPage)
{
    SetUpInstrument();
    Send("ID_MENUITEM_SHOW_EMPTY", true);
    EXPECT_TRUE(Button(3)->IsToggled());
    for (IPartitionPage* page : Frame().GetPages())
        EXPECT_TRUE(page->IsOrganizeMode());
    Click(CFrmMain::ID_TOOL_ORGANIZE);
    EXPECT_FALSE(Checked("ID_MENUITEM_SHOW_EMPTY"));
    for (IPartitionPage* page : Frame().GetPages())
        EXPECT_FALSE(page->IsOrganizeMode());

    Click(CFrmMain::ID_TOOL_AUTO_SELECT);
    EXPECT_TRUE(Checked("ID_MENUITEM_LOADONARROWKEYS"));
    EXPECT_TRUE(Button(4)->IsToggled());
    for (IPartitionPage* page : Frame().GetPages())
        EXPECT_TRUE(page->IsAutoSelect());
    Send("ID_MENUITEM_LOADONARROWKEYS", false);
    for (IPartitionPage* page : Frame().GetPages())
        EXPECT_FALSE(page->IsAutoSelect());

    // Organize goes off with the instrument.
    Send("ID_MENUITEM_SHOW_EMPTY", true);
    m_session.Unplug(*m_device);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
    EXPECT_FALSE(Checked("ID_MENUITEM_SHOW_EMPTY"));
    EXPECT_FALSE(Button(3)->IsToggled());
    for (IPartitionPage* page : Frame().GetPages())
        EXPECT_FALSE(page->IsOrganizeMode());
}

TEST_F(MainWindowCommands, TheDownloadsPaneTakesThePlaceOfThePages)
{
    SetUpInstrument();
    wxPanel* downloads = XRCCTRL(Frame(), "ID_PANEL_DOWNLOAD_STATUS", wxPanel);
    wxPanel* book = XRCCTRL(Frame(), "ID_PANEL_NOTEBOOK", wxPanel);
    Send("ID_MENUITEM_DOWNLOADS", true);
    EXPECT_TRUE(downloads->IsShown());
    EXPECT_FALSE(book->IsShown());
    EXPECT_FALSE(Enabled("ID_MENUITEM_FOCUS_INSTRUMENT"));
    EXPECT_FALSE(Screenshot("main-window-view-downloads").empty());
    Send("ID_MENUITEM_DOWNLOADS", false);
    EXPECT_FALSE(downloads->IsShown());
    EXPECT_TRUE(book->IsShown());
    EXPECT_TRUE(Enabled("ID_MENUITEM_FOCUS_INSTRUMENT"));
}

TEST_F(MainWindowCommands, TheFocusCommandsMoveTheFocusToTheShownPanes)
{
    SetUpInstrument();
    Handle("ID_MENUITEM_FOCUS_INSTRUMENT");
    EXPECT_TRUE(SearchHasFocus(*m_programs));
    PumpPending();
    // The category list stands beside the piano and sample pages only.
    EXPECT_FALSE(Enabled("ID_MENUITEM_FOCUS_CATEGORY"));
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Piano"));
    EXPECT_TRUE(Enabled("ID_MENUITEM_FOCUS_CATEGORY"));
    EXPECT_FALSE(Enabled("ID_MENUITEM_FOCUS_SOUND_LIB"));
    Send("ID_MENUITEM_SOUND_LIBRARY", true);
    EXPECT_TRUE(Enabled("ID_MENUITEM_FOCUS_SOUND_LIB"));
}

} // namespace

// The main window's commands reached the way a user reaches them: menu commands and button
// clicks sent to the window, the notifications the session gives, keys typed into the
// window. Each checks what the command must change, not that a handler ran.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/inspector.h"
#include "orsk/filemanager/view/banklistview/banklistctrl.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarybutton.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarycommandbuttons.h"
#include "orsk/soundlibrary/view/libraryviewmodel/soundlibrarylist.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "orsk/widget/checkboxbutton.h"
#include "orsk/widget/tabbarbutton.h"
#include "orsk/widget/toolbarbutton.h"
#include "orsk/filemanager/view/renamedialog/dlgrename.h"
#include "sim/virtualinstrument.h"
#include "src/ipartitionpage.h"
#include "src/notebook.h"
#include "src/partitionpage.h"
#include "src/partitionpages.h"
#include "src/soundlibrarypanes.h"
#include "src/toolbar.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/src/mainwindowfixture.h"
#include "tests/support/expectchooser.h"
#include "tests/support/expectmessage.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/server/libraryserver.h"
#include "tests/support/windowtest.h"

namespace {

using Orsk::SoundLibrary::View::CSoundLibraryPanel;
using Sorvel::Test::Config;
using Sorvel::Test::MainWindowWithInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

constexpr int kBralloFour = 46;
constexpr int kFennikFive = 39;

// Pianos of the sound library for two models, served over HTTPS on loopback.
class CServedLibrary : public Sorvel::Test::CServedList {
public:
    CServedLibrary()
        : CServedList(Sorvel::Test::ListDocument(R"(
<supported_devices>
  <piano version="5" supported_devices="46,39"/>
</supported_devices>
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Concert" category="5,0">
      <instrument name="Concert Grand"><item version="5.0"><file url="/f/Concert_Grand.upno" size_kb="2"/></item></instrument>
    </bank>
    <bank name="Grand" category="1,0">
      <instrument name="Bright Grand"><item version="5.0"><file url="/f/Bright_Grand.upno" size_kb="2"/></item></instrument>
    </bank>
  </lib>
</sound_libraries>)"))
    {
    }
};

class MainWindowWiring : public MainWindowWithInstrument {
protected:
    // The command alone, with no event handled after it.
    void Handle(const char* menuItem, bool checked = false)
    {
        wxCommandEvent menu(wxEVT_MENU, XRCID(menuItem));
        menu.SetInt(checked ? 1 : 0);
        Frame().GetEventHandler()->ProcessEvent(menu);
    }
    void Send(const char* menuItem, bool checked = false)
    {
        Handle(menuItem, checked);
        PumpPending();
    }
    // A click of a drawn button, as the button sends it: to its own handler, from where it
    // travels to its parents.
    static void Click(wxWindow& button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button.GetId());
        click.SetEventObject(&button);
        button.GetEventHandler()->ProcessEvent(click);
        PumpPending();
    }
    CPartitionPage* Page(const char* name)
    {
        for (IPartitionPage* page : Frame().GetPages())
            if (Frame().GetNotebook()->GetPageText(static_cast<size_t>(Frame().GetNotebook()->FindPage(page->GetWindow()))) ==
                name)
                return dynamic_cast<CPartitionPage*>(page);
        return nullptr;
    }
    void ShowPage(const char* name)
    {
        Orsk::Widget::CTabBarButton* tab = Frame().GetTabRow().GetTabButtons().at(static_cast<size_t>(Frame().GetTabRow().FindTabIndex(name)));
        Click(*tab);
    }
    CSoundLibraryPanes& Panes() { return *Frame().GetSoundLibraryPanes(); }
    // The keyboard focus is in the window or one of its children.
    static bool FocusIn(const wxWindow& window)
    {
        for (const wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
            if (focus == &window)
                return true;
        return false;
    }
    bool DownloadsShown() { return Item("ID_MENUITEM_DOWNLOADS")->IsChecked(); }
};

// The button at the end of the tab row switches the downloads pane, before an instrument is
// connected and after, when the row was made anew with the instrument's pages.
TEST_F(MainWindowWiring, TheShowDownloadsButtonSwitchesTheDownloadsPane)
{
    Open();
    Send("ID_MENUITEM_SOUND_LIBRARY", true);
    ASSERT_NE(Frame().GetTabRow().GetShowDownloadsButton(), nullptr);
    Click(*Frame().GetTabRow().GetShowDownloadsButton());
    EXPECT_TRUE(DownloadsShown());
    EXPECT_TRUE(XRCCTRL(Frame(), "ID_PANEL_DOWNLOAD_STATUS", wxPanel)->IsShown());
    EXPECT_TRUE(Frame().GetTabRow().GetShowDownloadsButton()->IsChecked());

    auto device = Connect("brallo4");
    Orsk::Widget::CCheckboxButton* button = Frame().GetTabRow().GetShowDownloadsButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(DownloadsShown()) << "the pages come forward with the instrument";
    Click(*button);
    EXPECT_TRUE(DownloadsShown());
    EXPECT_TRUE(button->IsChecked());
    EXPECT_FALSE(Frame().GetNotebook()->IsShown());
    EXPECT_FALSE(Screenshot("wiring-downloads-from-the-tab-row").empty());
    Click(*button);
    EXPECT_FALSE(DownloadsShown());
    EXPECT_FALSE(button->IsChecked());
    EXPECT_TRUE(Frame().GetNotebook()->IsShown());
    EXPECT_FALSE(XRCCTRL(Frame(), "ID_PANEL_DOWNLOAD_STATUS", wxPanel)->IsShown());
}

// While the instrument works, a page whose lists show their download queue tells the window
// so: selecting, organising and downloading into the queue go on.
TEST_F(MainWindowWiring, ThePagesDownloadQueueKeepsSelectingOrganisingAndDownloadingOn)
{
    Open();
    auto device = Connect("brallo4");
    CPartitionPage* programs = Page("Program");
    ASSERT_NE(programs, nullptr);
    ASSERT_EQ(Frame().GetCurrentPage(), programs);
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.HoldReplies(); });
    ASSERT_EQ(Session()->GetCommand()->RefreshAllPartitions(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_FALSE(Enabled("ID_MENUITEM_SELECT_ALL"));

    // A page that is not the current one changes nothing.
    CPartitionPage* piano = Page("Piano");
    ASSERT_NE(piano, nullptr);
    piano->OnStateChanged(piano->GetPartitionIndex(), Orsk::FileManager::ICallback::STATE_BUSY_DOWNLOAD, wxString());
    PumpPending();
    EXPECT_FALSE(Enabled("ID_MENUITEM_SELECT_ALL"));

    // The file layer tells the page that a download plan runs; the page's lists switch and
    // the page tells the window.
    programs->OnStateChanged(programs->GetPartitionIndex(), Orsk::FileManager::ICallback::STATE_BUSY_DOWNLOAD,
                             wxString());
    ASSERT_TRUE(programs->IsTransferMode());
    PumpPending();
    EXPECT_TRUE(Enabled("ID_MENUITEM_SELECT_ALL"));
    EXPECT_TRUE(Enabled("ID_MENUITEM_SHOW_EMPTY"));
    EXPECT_TRUE(Frame().GetDrawnToolBar()->GetButton(3)->IsEnabled());
    EXPECT_TRUE(Enabled("ID_MENUITEM_SOUND_DOWNLOAD"));
    EXPECT_TRUE(Frame().GetDrawnToolBar()->GetButton(10)->IsEnabled());
    EXPECT_FALSE(Enabled("ID_MENUITEM_SOUND_UPLOAD"));
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
    EXPECT_TRUE(Idle());
}

// The model chosen in the library's selector is the one the next start shows, also when the
// library's list arrives only after the window opened.
TEST_F(MainWindowWiring, TheLibrarysChosenInstrumentIsRestoredAndSaved)
{
    CServedLibrary served;
    Config().Write("/Window/LatestInstrumentID", static_cast<long>(kFennikFive));
    Open();
    Orsk::SoundLibrary::View::CSoundLibraryUnconnectedSelectorPanel& selector = *Panes().GetSelector();
    Send("ID_MENUITEM_SOUND_LIBRARY", true);
    ASSERT_TRUE(PumpUntil([&] { return selector.GetInstrumentChoice()->GetCount() == 2; }));
    EXPECT_EQ(selector.GetSelectedInstrumentId(), kFennikFive);
    EXPECT_EQ(selector.GetInstrumentChoice()->GetStringSelection(), "Ulvo Fennik 5");
    EXPECT_FALSE(Screenshot("wiring-library-instrument-restored").empty());

    // The user chooses the other model.
    wxChoice& choice = *selector.GetInstrumentChoice();
    choice.SetStringSelection("Ulvo Brallo 4");
    wxCommandEvent chosen(wxEVT_CHOICE, choice.GetId());
    chosen.SetEventObject(&choice);
    chosen.SetInt(choice.GetSelection());
    choice.GetEventHandler()->ProcessEvent(chosen);
    ASSERT_TRUE(Close());
    ASSERT_TRUE(Gone());
    EXPECT_EQ(Config().ReadLong("/Window/LatestInstrumentID", -1), kBralloFour);
}

TEST_F(MainWindowWiring, AModelTheLibraryDoesNotOfferIsKeptForWhenItDoes)
{
    Config().Write("/Window/LatestInstrumentID", 12345L);
    Open();
    EXPECT_EQ(Panes().GetSelector()->GetSelectedInstrumentId(), 12345);
    ASSERT_TRUE(Close());
    ASSERT_TRUE(Gone());
    EXPECT_EQ(Config().ReadLong("/Window/LatestInstrumentID", -1), 12345);
}

// The library's panes are left out of the first picture: with an instrument connected they
// are made when their tab is first shown, and then list what belongs to the page in front.
TEST_F(MainWindowWiring, TheLibrarysPanesAreMadeWhenTheirTabIsFirstShown)
{
    CServedLibrary served;
    Open();
    auto device = Connect("brallo4");
    ShowPage("Piano");
    EXPECT_EQ(Frame().FindSoundLibraryPanes(), nullptr) << "the library's tab was never shown";
    EXPECT_FALSE(Enabled("ID_MENUITEM_FOCUS_SOUND_LIB"));
    Send("ID_MENUITEM_SOUND_LIBRARY", true);
    CSoundLibraryPanes* panes = Frame().FindSoundLibraryPanes();
    ASSERT_NE(panes, nullptr);
    EXPECT_FALSE(panes->GetSelector()->IsShown()) << "the instrument chooses, not the selector";
    ASSERT_TRUE(PumpUntil([&] { return panes->GetPanel()->GetList()->GetItemCount() > 0; })) << "the pianos listed";
    EXPECT_TRUE(panes->GetPanel()->IsShownOnScreen());
    EXPECT_TRUE(Enabled("ID_MENUITEM_FOCUS_SOUND_LIB"));
    EXPECT_FALSE(Screenshot("wiring-library-made-on-first-show").empty());
}

// Without the panes ever made the library's instrument is still the one the settings had, or
// the one connected when the window closes.
TEST_F(MainWindowWiring, TheLibrarysInstrumentIsSavedWhenItsPanesWereNeverMade)
{
    Config().Write("/Window/LatestInstrumentID", static_cast<long>(kFennikFive));
    Open();
    ASSERT_TRUE(Close());
    ASSERT_TRUE(Gone());
    EXPECT_EQ(Config().ReadLong("/Window/LatestInstrumentID", -1), kFennikFive);

    Open();
    auto device = Connect("brallo4");
    EXPECT_EQ(Frame().FindSoundLibraryPanes(), nullptr);
    // The window waits for the instrument to be told the session ends; the settings are
    // written meanwhile.
    Close();
    EXPECT_EQ(Config().ReadLong("/Window/LatestInstrumentID", -1), kBralloFour);
}

// A command that reaches the library's panes before their tab was ever shown has them made
// first, following the instrument and the page in front.
struct SPanesCommand {
    const char* item;
    bool checked;
    // The box the command answers with over a page that is not the library's, if any.
    const char* box;
};

class LibraryPanesReachedFirst : public MainWindowWiring, public testing::WithParamInterface<SPanesCommand> {};

TEST_P(LibraryPanesReachedFirst, ByACommandMakesThemFirst)
{
    Open();
    auto device = Connect("brallo4");
    ASSERT_EQ(Frame().FindSoundLibraryPanes(), nullptr);
    if (GetParam().box) {
        wxTEST_DIALOG(Send(GetParam().item, GetParam().checked),
                      Sorvel::Test::CExpectMessageStarting(GetParam().box, "Error"));
    } else {
        Send(GetParam().item, GetParam().checked);
    }
    CSoundLibraryPanes* panes = Frame().FindSoundLibraryPanes();
    ASSERT_NE(panes, nullptr) << GetParam().item;
    EXPECT_FALSE(panes->GetSelector()->IsShown()) << GetParam().item;
    EXPECT_FALSE(panes->GetPanel()->IsShown()) << "the program page has nothing of the library";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LibraryPanesReachedFirst,
    testing::Values(SPanesCommand{"ID_SNDLIB_SUBSTITUTE", false, "Select 1 file in Sound Library and 1 file on"},
                    SPanesCommand{"ID_MENUITEM_FOCUS_SOUND_LIB", false, nullptr},
                    SPanesCommand{"ID_MENUITEM_DOWNLOADS", true, nullptr}));

// No cached file is deleted while a transfer may use it: from the start of the backup to its
// end the cache keeps every file, and trims again once it has ended.
TEST_F(MainWindowWiring, TheCacheKeepsItsFilesWhileATransferRuns)
{
    Open();
    auto device = Connect("brallo4");
    Orsk::FileManager::CFileCache* cache = Frame().GetSession()->GetFileCache();
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(cache->IsTrimAllowed());
    Sorvel::Test::CScratchFolder scratch;
    const wxString archive = scratch.Path("Held.ub4b");
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.HoldReplies(); });
    wxTEST_DIALOG(Send("ID_MENUITEM_BACKUP"), Sorvel::Test::CExpectFile(archive, "Backup"));
    ASSERT_TRUE(PumpUntil([&] { return !Enabled("ID_MENUITEM_RESTORE"); }));
    EXPECT_FALSE(cache->IsTrimAllowed()) << "the backup has started";
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
    ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Backup completed successfully."; }, 20000)) << Status(0);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(cache->IsTrimAllowed());
}

// Alt+1 reaches the categories wherever they are shown: the bank list beside an instrument's
// page, or the selector's list while the library is browsed without one; Alt+2 reaches the
// library's list itself.
TEST_F(MainWindowWiring, TheFocusCommandsReachTheCategoriesAndTheLibrarysList)
{
    CServedLibrary served;
    Open();
    Send("ID_MENUITEM_SOUND_LIBRARY", true);
    ASSERT_TRUE(PumpUntil([&] { return Panes().GetSelector()->GetInstrumentChoice()->GetCount() == 2; }));
    PumpPending();
    EXPECT_TRUE(Enabled("ID_MENUITEM_FOCUS_CATEGORY")) << "the selector's categories are shown";
    EXPECT_TRUE(Enabled("ID_MENUITEM_FOCUS_SOUND_LIB"));
    Frame().Raise();
    Handle("ID_MENUITEM_FOCUS_CATEGORY");
    EXPECT_TRUE(FocusIn(*Panes().GetSelector()->GetCategoryList()));
    Handle("ID_MENUITEM_FOCUS_SOUND_LIB");
    EXPECT_TRUE(FocusIn(*Panes().GetPanel()->GetList())) << "the list, not the search field";

    auto device = Connect("brallo4");
    ShowPage("Piano");
    ASSERT_TRUE(XRCCTRL(Frame(), "ID_PANEL_BANK_SELECTOR", wxPanel)->IsShownOnScreen());
    EXPECT_TRUE(Enabled("ID_MENUITEM_FOCUS_CATEGORY"));
    Frame().Raise();
    Handle("ID_MENUITEM_FOCUS_CATEGORY");
    auto* bankList = dynamic_cast<Orsk::FileManager::View::CBankListCtrl*>(
        XRCCTRL(Frame(), "ID_PANEL_BANK_SELECTOR", wxPanel)->GetChildren().GetLast()->GetData());
    ASSERT_NE(bankList, nullptr);
    EXPECT_TRUE(FocusIn(*bankList));
    ShowPage("Program");
    EXPECT_FALSE(Enabled("ID_MENUITEM_FOCUS_CATEGORY")) << "the program page has no categories";
}

// A partition the model keeps out of sight has its page from the start, without a tab to
// show it; a notice about its files brings it forward with its tab and its menu item.
TEST_F(MainWindowWiring, AHiddenPartitionsPageComesForwardWithANoticeAboutIt)
{
    Open();
    auto device = Connect("brallo4");
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    int hidden = -1;
    for (int index = 0; index < Frame().GetSession()->GetCommand()->GetPartitionCount() && hidden < 0; ++index)
        if (model.GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags().hidden)
            hidden = index;
    ASSERT_GE(hidden, 0) << "the model keeps a partition out of sight";
    IPartitionPage* page = Frame().GetPartitionPages().Find(hidden);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Frame().GetNotebook()->FindPage(page->GetWindow()), wxNOT_FOUND) << "not in the book";
    const wxString name = std::as_const(*Frame().GetSession()->GetCommand()).GetPartition(hidden)->GetName();
    const int tab = Frame().GetTabRow().FindTabIndex(name);
    ASSERT_GE(tab, 0);
    EXPECT_FALSE(Frame().GetTabRow().GetTabButtons()[static_cast<size_t>(tab)]->IsShown());
    EXPECT_FALSE(Frame().GetMenuBar()->IsEnabled(26001 + tab));
    // Its menu item, chosen anyway, changes nothing.
    const wxString before = Frame().GetNotebook()->GetPageText(static_cast<size_t>(Frame().GetNotebook()->GetSelection()));
    wxCommandEvent item(wxEVT_MENU, 26001 + tab);
    Frame().GetEventHandler()->ProcessEvent(item);
    EXPECT_EQ(Frame().GetNotebook()->GetPageText(static_cast<size_t>(Frame().GetNotebook()->GetSelection())), before);

    Frame().GetSessionEvents().OnPartitionContentCheck(hidden, CONTENT_FAILED, "A file of this partition is damaged.");
    PumpPending();
    EXPECT_NE(Frame().GetNotebook()->FindPage(page->GetWindow()), wxNOT_FOUND) << "in the book";
    EXPECT_NE(Frame().GetCurrentPage(), page) << "the user stays where he is";
    EXPECT_TRUE(Frame().GetTabRow().GetTabButtons()[static_cast<size_t>(tab)]->IsShown());
    EXPECT_TRUE(Frame().GetMenuBar()->IsEnabled(26001 + tab));
    ShowPage(name.mb_str());
    EXPECT_EQ(Frame().GetCurrentPage(), page);
    EXPECT_EQ(page->GetPartitionNotice(), "A file of this partition is damaged.");
    EXPECT_FALSE(Screenshot("wiring-hidden-partition-brought-forward").empty());
}

// "Save To Offline Cache" is offered when the library lists something to save, and
// "Transfer To Instrument" follows the panel's selection as the panel's own button does.
TEST_F(MainWindowWiring, TheSoundLibraryMenuFollowsThePanelsListAndSelection)
{
    Open();
    Send("ID_MENUITEM_SOUND_LIBRARY", true);
    ASSERT_TRUE(Item("ID_MENUITEM_SOUND_LIBRARY")->IsChecked());
    EXPECT_EQ(Panes().GetPanel()->GetList()->GetItemCount(), 0) << "no list was ever fetched";
    EXPECT_FALSE(Enabled("ID_SNDLIB_CACHE")) << "nothing to save";
    EXPECT_FALSE(Panes().GetPanel()->GetCommandButtons().GetCacheButton()->IsEnabled());
}

TEST_F(MainWindowWiring, TransferToInstrumentIsOfferedForTheSelectionThePanelTransfers)
{
    CServedLibrary served;
    Open();
    auto device = Connect("brallo4");
    ShowPage("Piano");
    Send("ID_MENUITEM_SOUND_LIBRARY", true);
    CSoundLibraryPanel& panel = *Panes().GetPanel();
    ASSERT_TRUE(PumpUntil([&] { return panel.GetList()->GetItemCount() > 0; })) << "the library lists pianos";
    EXPECT_TRUE(Enabled("ID_SNDLIB_CACHE"));
    EXPECT_FALSE(Enabled("ID_SNDLIB_TRANSFER"));
    panel.GetList()->Select(0);
    PumpPending();
    ASSERT_TRUE(panel.GetCommandButtons().GetTransferButton()->IsEnabled());
    EXPECT_TRUE(Enabled("ID_SNDLIB_TRANSFER"));
    EXPECT_FALSE(Screenshot("wiring-library-transfer-offered").empty());
    // The library hidden takes its commands with it.
    Send("ID_MENUITEM_SOUND_LIBRARY", false);
    EXPECT_FALSE(Enabled("ID_SNDLIB_TRANSFER"));
    EXPECT_FALSE(Enabled("ID_SNDLIB_CACHE"));
}

// Substitute and Relink are offered for what the list can substitute and relink: one file,
// and on a sound partition one that a program uses.
TEST_F(MainWindowWiring, SubstituteAndRelinkFollowTheListsChecks)
{
    Open();
    auto device = Connect("brallo4");
    CPartitionPage* programs = Page("Program");
    ASSERT_NE(programs, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return programs->GetPanes().GetActiveLibrarian().GetList().GetItemCount() == 8; }));
    const int partition = programs->GetPartitionIndex();
    struct SCase {
        const char* what;
        std::vector<int> locations;
        bool relink;
    } cases[] = {
        {"nothing", {}, false},
        {"one program", {0}, true},
        {"two programs", {0, 2}, false},
    };
    for (const SCase& c : cases) {
        std::vector<Orsk::Protocol::FileTransfer::SFileLocation> wanted;
        for (int location : c.locations)
            wanted.push_back({partition, location / 4, location % 4});
        programs->SelectLocations(wanted);
        PumpPending();
        EXPECT_EQ(Enabled("ID_MENUITEM_RELINK"), c.relink) << c.what;
        EXPECT_EQ(Frame().GetDrawnToolBar()->GetButton(8)->IsEnabled(), c.relink) << c.what;
        const Orsk::FileManager::View::CFileListSelection& selection = programs->GetPanes().GetActiveLibrarian().GetList().GetSelection();
        EXPECT_EQ(Enabled("ID_MENUITEM_RELINK"), selection.Rows().CanRelink()) << c.what;
        EXPECT_FALSE(Enabled("ID_MENUITEM_REPLACE")) << c.what << ": programs are not substituted";
    }

    ShowPage("Piano");
    CPartitionPage* piano = Page("Piano");
    ASSERT_NE(piano, nullptr);
    Orsk::FileManager::View::CFileListCtrl& list = piano->GetPanes().GetActiveLibrarian().GetList();
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() > 1; }));
    list.Select(0);
    PumpPending();
    EXPECT_EQ(Enabled("ID_MENUITEM_REPLACE"), list.GetSelection().Rows().CanReplace());
    EXPECT_TRUE(Enabled("ID_MENUITEM_REPLACE")) << "one piano";
    list.Select(1);
    PumpPending();
    EXPECT_FALSE(Enabled("ID_MENUITEM_REPLACE")) << "two pianos";
}

// "Restore Partition" says what it found when nothing is missing.
TEST_F(MainWindowWiring, RestorePartitionSaysWhenNothingIsMissing)
{
    Open();
    auto device = Connect("brallo4");
    ShowPage("Piano");
    wxTEST_DIALOG(Send("ID_MENUITEM_REPAIR"),
                  Sorvel::Test::CExpectMessage(
                      "Nothing to restore: every sound the files of this partition use is on the instrument.", "Restore"));
}

// A keyboard shortcut works right after a tab was clicked: the click leaves the keyboard
// with the page's list, not with the drawn tab.
TEST_F(MainWindowWiring, AShortcutWorksRightAfterATabClick)
{
    Open();
    auto device = Connect("brallo4");
    CPartitionPage* programs = Page("Program");
    ASSERT_NE(programs, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return programs->GetPanes().GetActiveLibrarian().GetList().GetItemCount() == 8; }));
    ShowPage("Piano");
    Frame().Raise();
    ShowPage("Program");
    EXPECT_TRUE(FocusIn(programs->GetPanes().GetActiveLibrarian().GetList()));
    // The X server is shared with other test programs, whose windows may take the keyboard
    // for a moment: the click and the keys are given again until they reach this window.
    wxUIActionSimulator keys;
    bool selected = false;
    for (int attempt = 0; attempt < 5 && !selected; ++attempt) {
        Frame().Raise();
        ShowPage("Piano");
        ShowPage("Program");
        keys.Char('a', wxMOD_CONTROL);
        selected = PumpUntil([&] { return programs->GetSelection().size() == 8; }, 2000);
    }
    EXPECT_TRUE(selected) << programs->GetSelection().size();
}

// Ctrl+1 to Ctrl+9 count the tabs the user sees: on a model that keeps its first partition
// out of sight, Ctrl+1 is the first tab shown, not a key that does nothing.
TEST_F(MainWindowWiring, CtrlAndADigitGoToThatTabOfThoseShown)
{
    Open();
    auto device = Connect("brallo4");
    const std::vector<Orsk::Widget::CTabBarButton*>& tabs = Frame().GetTabRow().GetTabButtons();
    std::vector<wxString> shown;
    for (Orsk::Widget::CTabBarButton* tab : tabs)
        if (tab->IsShown())
            shown.push_back(tab->GetLabel());
    ASSERT_FALSE(tabs.front()->IsShown()) << "the model's first partition is kept out of sight";
    ASSERT_GE(shown.size(), 3u);
    const auto current = [&] {
        const int page = Frame().GetNotebook()->GetSelection();
        return page < 0 ? wxString() : Frame().GetNotebook()->GetPageText(static_cast<size_t>(page)).Lower();
    };
    wxUIActionSimulator keys;
    for (const int digit : {1, 3, 2}) {
        const wxString& wanted = shown[static_cast<size_t>(digit - 1)];
        bool reached = false;
        // The X server is shared with other test programs: the keys are given again until
        // they reach this window.
        for (int attempt = 0; attempt < 5 && !reached; ++attempt) {
            Frame().Raise();
            ShowPage(digit == 1 ? shown.back().utf8_str() : shown.front().utf8_str());
            keys.Char('0' + digit, wxMOD_CONTROL);
            reached = PumpUntil([&] { return current() == wanted; }, 2000);
        }
        EXPECT_TRUE(reached) << "Ctrl+" << digit << " showed " << current() << ", not " << wanted;
    }
    EXPECT_FALSE(Screenshot("wiring-ctrl-digit").empty());
}

namespace {

// The rename dialog, cancelled; tells that it came.
class CNoteRename : public wxExpectModalBase<Orsk::FileManager::View::CDlgRename, CNoteRename> {
public:
    explicit CNoteRename(bool& shown) : m_shown(shown) {}

protected:
    int OnInvoked(Orsk::FileManager::View::CDlgRename*) const override
    {
        m_shown = true;
        return wxID_CANCEL;
    }

private:
    bool& m_shown;
};

} // namespace

// F2 renames, as in the desktop's file managers; Ctrl+N, the menu's older key, still does.
TEST_F(MainWindowWiring, F2AndCtrlNRenameTheSelectedFile)
{
    Open();
    auto device = Connect("brallo4");
    CPartitionPage* programs = Page("Program");
    ASSERT_NE(programs, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return programs->GetPanes().GetActiveLibrarian().GetList().GetItemCount() == 8; }));
    ShowPage("Program");
    Orsk::FileManager::View::CFileListCtrl& list = programs->GetPanes().GetActiveLibrarian().GetList();
    list.Select(0);
    PumpPending();
    ASSERT_TRUE(Enabled("ID_MENUITEM_RENAME"));
    wxUIActionSimulator keys;
    for (const auto& [key, modifiers] : {std::pair{int(WXK_F2), int(wxMOD_NONE)}, std::pair{int('n'), int(wxMOD_CONTROL)}}) {
        bool shown = false;
        // The X server is shared with other test programs: the key is given again until it
        // reaches this window.
        const auto press = [&, key = key, modifiers = modifiers] {
            for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
                Frame().Raise();
                list.SetFocus();
                PumpPending();
                keys.Char(key, modifiers);
                PumpUntil([&] { return shown; }, 2000);
            }
        };
        wxTEST_DIALOG(press(), CNoteRename(shown));
        EXPECT_TRUE(shown) << "key " << key;
    }
}

// A model that orders its piano banks through a location map shows them in that order in
// the bank choice, and a choice of an entry shows the files of the bank it names.
TEST_F(MainWindowWiring, TheBankChoiceFollowsTheModelsLocationMap)
{
    Open();
    auto device = Connect("brallo");
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    CPartitionPage* piano = Page("Piano");
    ASSERT_NE(piano, nullptr);
    const Orsk::Product::SPartition& described = model.GetPartitionByIndex(static_cast<unsigned>(piano->GetPartitionIndex()));
    ASSERT_TRUE(described.GetFlags().hasLocationTable);
    ShowPage("Piano");
    Orsk::FileManager::View::CLibrarianCtrl& pane = piano->GetPanes().GetActiveLibrarian();
    const auto& info = std::as_const(*Frame().GetSession()->GetCommand()).GetPartition(piano->GetPartitionIndex())->GetInfo();
    const size_t banks = info.RealBankCount();
    ASSERT_TRUE(PumpUntil([&] { return pane.GetBanks().GetChoice().GetCount() == banks + 1; }));
    // The list sorts a bank by the number the map gives it; the choice lists the banks so.
    std::vector<size_t> order(banks);
    for (size_t bank = 0; bank < banks; ++bank)
        order[bank] = bank;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return described.MapLocation(static_cast<std::uint32_t>(a)) < described.MapLocation(static_cast<std::uint32_t>(b));
    });
    ASSERT_NE(order.front(), 0u) << "the map puts another bank first";
    for (size_t entry = 0; entry < banks; ++entry)
        EXPECT_TRUE(pane.GetBanks().GetChoice().GetString(static_cast<unsigned>(entry)).StartsWith(info.banks[order[entry]].GetLabel()))
            << entry << ": " << pane.GetBanks().GetChoice().GetString(static_cast<unsigned>(entry));
    // The first entry chosen as the user chooses it.
    wxChoice& choice = pane.GetBanks().GetChoice();
    choice.SetSelection(0);
    wxCommandEvent chosen(wxEVT_CHOICE, choice.GetId());
    chosen.SetEventObject(&choice);
    chosen.SetInt(0);
    choice.GetEventHandler()->ProcessEvent(chosen);
    PumpPending();
    EXPECT_EQ(pane.GetCurrentBank(), static_cast<int>(order.front()));
    EXPECT_EQ(choice.GetSelection(), 0);
}

// Info stays where the user put it while the pages change under it.
TEST_F(MainWindowWiring, TheInspectorStaysShownFromPageToPage)
{
    Open();
    auto device = Connect("brallo4");
    Send("ID_MENUITEM_INSPECTOR", true);
    wxPanel* inspector = XRCCTRL(Frame(), "ID_PANEL_INSPECTOR", wxPanel);
    ASSERT_TRUE(inspector->IsShown());
    for (const char* name : {"Piano", "Program", "Samp Lib", "Program"}) {
        ShowPage(name);
        EXPECT_TRUE(Item("ID_MENUITEM_INSPECTOR")->IsChecked()) << name;
        EXPECT_TRUE(inspector->IsShown()) << name;
        EXPECT_TRUE(Frame().GetViewPanes().GetInspector()->IsShown()) << name;
    }
    EXPECT_FALSE(Screenshot("wiring-inspector-after-page-switches").empty());
}

} // namespace

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>


#include "orsk/filemanager/partition.h"
#include "sim/instrumentcontent.h"
#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/view/banklistview/banklistctrl.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistsimple.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/inspector.h"
#include "orsk/filemanager/view/fileview/partitionstrip.h"
#include "orsk/filemanager/view/fileview/pnlinfo.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/view/libraryviewmodel/soundlibrarylist.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "orsk/util/util.h"
#include "orsk/widget/progressbar.h"
#include "orsk/widget/tabbarbutton.h"
#include "sim/fileserver.h"
#include "sim/virtualinstrument.h"
#include "src/ipartitionpage.h"
#include "src/notebook.h"
#include "src/partitionpage.h"
#include "src/partitionpages.h"
#include "src/soundlibrarypanes.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/src/mainwindowfixture.h"
#include "tests/src/unplugundermessage.h"
#include "tests/support/server/libraryserver.h"
#include "tests/support/expectmessage.h"
#include "tests/support/recordedmessage.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/testprofile.h"
#include "tests/support/windowtest.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/status.h"

namespace {

using Sorvel::Test::CRecordedMessage;
using Sorvel::Test::CUnplugUnderMessage;
using Sorvel::Test::SMessageRecord;

// Rows of the page's active list.
int ActiveRows(const CPartitionPage& page) { return page.GetPanes().GetActiveLibrarian().GetList().GetItemCount(); }


using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::MainWindowWithInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

class MainWindowPages : public MainWindowWithInstrument {
protected:
    std::vector<wxString> PageTitles()
    {
        std::vector<wxString> titles;
        for (size_t index = 0; index < Frame().GetNotebook()->GetPageCount(); ++index)
            titles.push_back(Frame().GetNotebook()->GetPageText(index));
        return titles;
    }
    std::vector<wxString> TabLabels()
    {
        std::vector<wxString> labels;
        for (Orsk::Widget::CTabBarButton* tab : Frame().GetTabRow().GetTabButtons())
            labels.push_back(tab->GetLabel());
        return labels;
    }
    wxString ActiveTab()
    {
        for (Orsk::Widget::CTabBarButton* tab : Frame().GetTabRow().GetTabButtons())
            if (tab->IsActive())
                return tab->GetLabel();
        return wxEmptyString;
    }
    wxString CurrentTitle()
    {
        const int selected = Frame().GetNotebook()->GetSelection();
        return selected < 0 ? wxString() : Frame().GetNotebook()->GetPageText(static_cast<size_t>(selected));
    }
    // The instrument's copy of the bank's first program no longer matches the one saved from
    // it, and the session knows: a download of the saved one asks whether to replace it.
    void ChangeTheFirstProgram(Sim::CVirtualUSBDevice& device, int programs)
    {
        device.Access([&](Sim::CVirtualInstrument& instrument) {
            instrument.Content().Change(programs, {0, 0}, [](Sim::SStoredFile& file) {
                for (uint8_t& byte : file.data)
                    byte ^= 0x5A;
            });
        });
        ASSERT_EQ(Session()->GetManager().GetFileCommands().RefreshPartition(programs),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(Idle());
    }
    wxMenu* PartitionMenu() { return Item("ID_SUBMENU_PARTITION")->GetSubMenu(); }
    // The names of the connected model's partitions that are not kept out of sight.
    std::vector<wxString> ShownPartitions(bool all)
    {
        std::vector<wxString> names;
        auto& command = *Frame().GetSession()->GetCommand();
        for (int index = 0; index < command.GetPartitionCount(); ++index)
            if (all || !Orsk::Product::GetProduct()->GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags().hidden)
                names.push_back(std::as_const(command).GetPartition(index)->GetName());
        return names;
    }
    void SendMenu(int id)
    {
        wxCommandEvent menu(wxEVT_MENU, id);
        Frame().GetEventHandler()->ProcessEvent(menu);
        PumpPending();
    }
};

TEST_F(MainWindowPages, ConnectingBuildsAPageAndATabPerPartitionWithTheProgramPageFirst)
{
    Open();
    auto device = Connect("brallo4");
    const std::vector<wxString> shown = ShownPartitions(false);
    const std::vector<wxString> all = ShownPartitions(true);
    ASSERT_LT(shown.size(), all.size()) << "the model keeps some partition out of sight";
    // The empty pedal partition's warning brings its page, kept out of sight, forward behind
    // the others, without taking the user away from the programs.
    std::vector<wxString> pages = shown;
    pages.push_back("Piano Pedal");
    EXPECT_EQ(PageTitles(), pages);
    // Every partition has its tab and its View menu item; those out of sight are hidden and
    // greyed.
    std::vector<wxString> lower;
    for (const wxString& name : all)
        lower.push_back(name.Lower());
    EXPECT_EQ(TabLabels(), lower);
    ASSERT_EQ(PartitionMenu()->GetMenuItemCount(), all.size());
    // The shortcuts count the tabs shown.
    int position = 0;
    for (size_t tab = 0; tab < all.size(); ++tab) {
        wxMenuItem* item = PartitionMenu()->FindItemByPosition(tab);
        EXPECT_EQ(item->GetId(), 26001 + static_cast<int>(tab));
        const bool onShow = std::find(pages.begin(), pages.end(), all[tab]) != pages.end();
        EXPECT_EQ(item->GetItemLabel(),
                  onShow && position < 9 ? wxString::Format("%s\tCtrl+%d", all[tab], position + 1) : all[tab]);
        position += onShow ? 1 : 0;
        EXPECT_EQ(Frame().GetTabRow().GetTabButtons()[tab]->IsShown(), onShow) << all[tab];
        EXPECT_EQ(item->IsEnabled(), onShow) << all[tab];
    }
    EXPECT_EQ(CurrentTitle(), "Program");
    EXPECT_EQ(ActiveTab(), "program");
    EXPECT_TRUE(XRCCTRL(Frame(), "ID_PANEL_NOTEBOOK", wxPanel)->IsShown());
    // The pages show the instrument's files.
    auto* program = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return ActiveRows(*program) == 8; }));
    EXPECT_FALSE(Screenshot("main-window-pages").empty());

    // View > Partition brings the page of the item forward.
    const int piano = Frame().GetTabRow().FindTabIndex("Piano");
    ASSERT_GE(piano, 0);
    SendMenu(26001 + piano);
    EXPECT_EQ(CurrentTitle(), "Piano");
    EXPECT_EQ(ActiveTab(), "piano");
    EXPECT_FALSE(Screenshot("main-window-piano-page").empty());
    // An item beyond the tabs changes nothing.
    SendMenu(26001 + 31);
    EXPECT_EQ(CurrentTitle(), "Piano");
}

// The page in front has its panes when the content is shown; the pages behind it, those
// kept out of sight too, make theirs while the window is idle, without being asked.
TEST_F(MainWindowPages, ThePagesBehindMakeTheirPanesWhileTheWindowIsIdle)
{
    Open();
    auto device = Connect("brallo4");
    IPartitionPage* front = Frame().GetCurrentPage();
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->HasPanes());
    std::vector<IPartitionPage*> pages = Frame().GetPages();
    for (const auto& [window, title] : Frame().GetNotebook()->GetHiddenPages())
        pages.push_back(dynamic_cast<IPartitionPage*>(window));
    ASSERT_GT(pages.size(), 2u);
    EXPECT_TRUE(PumpUntil([&] {
        return std::all_of(pages.begin(), pages.end(), [](IPartitionPage* page) { return page && page->HasPanes(); });
    }));
}

// The piano and sample pages choose their bank in the window's bank list, which follows
// the current page and keeps each page's choice.
TEST_F(MainWindowPages, TheBankListChoosesTheBanksOfThePianoPage)
{
    using Orsk::FileManager::View::CBankListCtrl;
    Open();
    auto device = Connect("brallo4");
    auto* bankList = dynamic_cast<CBankListCtrl*>(wxWindow::FindWindowById(CBankListCtrl::kId, &Frame()));
    ASSERT_NE(bankList, nullptr);
    EXPECT_FALSE(bankList->IsShownOnScreen()) << "the program page chooses its banks itself";

    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Piano"));
    auto* piano = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
    ASSERT_NE(piano, nullptr);
    const size_t banks = piano->GetLeft().GetPartitionInfo().RealBankCount();
    ASSERT_GE(banks, 2u);
    ASSERT_TRUE(PumpUntil([&] { return bankList->GetItemCount() == static_cast<int>(banks) + 1; }));
    EXPECT_TRUE(bankList->IsShownOnScreen());
    EXPECT_EQ(bankList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), static_cast<long>(banks))
        << "the last row: every bank";
    EXPECT_EQ(piano->GetCurrentBank(), -2);

    bankList->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    PumpPending();
    EXPECT_EQ(piano->GetCurrentBank(), 1);
    size_t inBank = 0;
    for (const auto& [where, file] : piano->GetLeft().GetFiles())
        inBank += where.bank == 1 ? 1 : 0;
    EXPECT_EQ(ActiveRows(*piano), static_cast<int>(inBank));
    EXPECT_FALSE(Screenshot("main-window-bank-list").empty());

    // Away and back: the page keeps its bank and the list shows it.
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Program"));
    EXPECT_FALSE(bankList->IsShownOnScreen());
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Piano"));
    EXPECT_EQ(piano->GetCurrentBank(), 1);
    EXPECT_EQ(bankList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
}

// Every tab has its View menu item, however many partitions the instrument has; only the
// first nine have a shortcut, since a shortcut has one digit.
TEST_F(MainWindowPages, EveryPartitionOfALargeInstrumentHasItsMenuItem)
{
    SStartupOptions generic;
    generic.generic = true;
    Open(generic);
    Sim::SInstrumentProfile profile = Sim::GetModelProfile("generic");
    ASSERT_FALSE(profile.partitions.empty());
    const Sim::SPartitionProfile first = profile.partitions.front();
    profile.partitions.clear();
    for (int index = 1; index <= 12; ++index) {
        Sim::SPartitionProfile partition = first;
        partition.name = "Part " + std::to_string(index);
        partition.content.clear();
        profile.partitions.push_back(partition);
    }
    auto device = m_session.Plug(profile);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000)) << Status(0);
    ASSERT_EQ(PartitionMenu()->GetMenuItemCount(), 12u) << Status(4);
    EXPECT_EQ(PartitionMenu()->FindItemByPosition(8)->GetItemLabel(), "Part 9\tCtrl+9");
    EXPECT_EQ(PartitionMenu()->FindItemByPosition(9)->GetItemLabel(), "Part 10");
    EXPECT_EQ(PartitionMenu()->FindItemByPosition(11)->GetId(), 26012);
    SendMenu(26012);
    EXPECT_EQ(CurrentTitle(), "Part 12");
    EXPECT_EQ(ActiveTab(), "part 12");
    EXPECT_FALSE(Screenshot("main-window-many-partitions").empty());
}

TEST_F(MainWindowPages, WithTheAllSwitchHiddenPartitionsHavePagesToo)
{
    SStartupOptions all;
    all.all = true;
    Open(all);
    auto device = Connect("brallo4");
    EXPECT_EQ(PageTitles(), ShownPartitions(true));
    EXPECT_EQ(TabLabels().size(), ShownPartitions(true).size());
}

TEST_F(MainWindowPages, WhileTheInstrumentWorksTheCommandsAreOffAndTheComputerStaysAwake)
{
    Open();
    auto device = Connect("brallo4");
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.HoldReplies(); });
    ASSERT_EQ(Session()->GetCommand()->RefreshAllPartitions(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_FALSE(Enabled("ID_MENUITEM_FIND"));
    EXPECT_FALSE(Orsk::Util::IsSystemSleepAllowed()) << "the computer is kept awake";
    EXPECT_FALSE(Screenshot("main-window-busy").empty());

    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
    ASSERT_TRUE(PumpUntil([&] { return Enabled("ID_MENUITEM_BACKUP"); }, 10000));
    EXPECT_TRUE(Orsk::Util::IsSystemSleepAllowed()) << "the computer may sleep again";
}

TEST_F(MainWindowPages, TheTimeLeftIsWrittenOnceASecondWithTheRateWhenAsked)
{
    for (const bool rate : {false, true}) {
        SStartupOptions options;
        options.rate = rate;
        Open(options);
        long now = 0;
        Frame().GetTransferProgress().SetTimeLeftClock([&] { return now; });
        ISessionEvents& events = Frame().GetSessionEvents();
        EXPECT_FALSE(events.OnTransferProgress({10, 1234.56, true, 95}));
        EXPECT_EQ(Status(2), "") << "the first second has no estimate";
        now = 1500;
        EXPECT_FALSE(events.OnTransferProgress({20, 1234.56, true, 95}));
        EXPECT_EQ(Status(2), rate ? "About 2 minutes (1234.6KB/s)" : "About 2 minutes");
        now = 2000;
        events.OnTransferProgress({30, 1234.56, true, 20});
        EXPECT_EQ(Status(2), rate ? "About 2 minutes (1234.6KB/s)" : "About 2 minutes") << "not yet rewritten";
        now = 2600;
        events.OnTransferProgress({40, 1234.56, true, 20});
        EXPECT_EQ(Status(2), rate ? "Less than one minute (1234.6KB/s)" : "Less than one minute");
        wxStatusBar* bar = Frame().GetStatusBar();
        wxRect field;
        ASSERT_TRUE(bar->GetFieldRect(2, field));
        EXPECT_GT(field.width, bar->GetTextExtent(Status(2)).x + 2 * bar->GetBorderX()) << "the text fits its field";
        EXPECT_FALSE(Screenshot(rate ? "main-window-rate" : "main-window-time-left").empty());
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }
}

TEST_F(MainWindowPages, ACancelRequestIsAnsweredWithoutTouchingTheBar)
{
    Open();
    ISessionEvents& events = Frame().GetSessionEvents();
    events.SetCancellable(true);
    EXPECT_FALSE(events.OnTransferProgress({30, 100, false, 0}));
    Frame().GetTransferProgress().RequestCancel();
    EXPECT_TRUE(events.OnTransferProgress({60, 100, false, 0}));
    EXPECT_DOUBLE_EQ(Frame().GetTransferProgress().GetProgressBar()->GetValue(), 0.3);
    // The next file of the operation keeps it; a new operation forgets it.
    events.SetCancellable(true);
    EXPECT_TRUE(events.OnTransferProgress({65, 100, false, 0}));
    events.OnOperationEnd();
    events.OnOperationStart();
    events.SetCancellable(true);
    EXPECT_FALSE(events.OnTransferProgress({70, 100, false, 0}));
    events.OnOperationEnd();
}

TEST_F(MainWindowPages, TheInspectorShowsWhatTheSelectedFilesUseAndWhatUsesThem)
{
    Open();
    auto device = Connect("brallo4");
    Frame().GetViewPanes().ShowInspector(true);
    auto* program = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ActiveRows(*program) == 8; }));
    const int programs = program->GetPartitionIndex();
    program->SelectLocations({{programs, 0, 0}, {programs, 0, 2}});
    PumpPending();
    Frame().GetViewPanes().GetRefreshTimer().Notify();
    Orsk::FileManager::View::CInspector* inspector = Frame().GetViewPanes().GetInspector();
    auto panels = inspector->GetShownPanels();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0]->GetName(), "Grand Hall");
    EXPECT_EQ(panels[1]->GetName(), "Strings Pad");
    EXPECT_TRUE(panels[0]->GetSummary().StartsWith("Using 1 ")) << panels[0]->GetSummary();
    EXPECT_EQ(panels[0]->GetList()->GetItemText(0, Orsk::FileManager::View::CFileListSimple::COLUMN_NAME),
              "Concert Grand");
    EXPECT_FALSE(Screenshot("main-window-inspector-using").empty());

    // On the piano page: the programs that use the piano.
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Piano"));
    IPartitionPage* piano = Frame().GetCurrentPage();
    ASSERT_NE(piano, nullptr);
    piano->SelectLocations({{piano->GetPartitionIndex(), 0, 0}});
    PumpPending();
    Frame().GetViewPanes().GetRefreshTimer().Notify();
    panels = inspector->GetShownPanels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->GetName(), "Concert Grand");
    EXPECT_TRUE(panels[0]->GetSummary().StartsWith("Used by 1 ")) << panels[0]->GetSummary();
    EXPECT_FALSE(Screenshot("main-window-inspector-used-by").empty());
}

TEST_F(MainWindowPages, AContentCheckShowsItsNoticeAndRemembersWhatToConvert)
{
    Open();
    auto device = Connect("brallo4");
    ISessionEvents& events = Frame().GetSessionEvents();
    IPartitionPage* program = Frame().GetCurrentPage();
    ASSERT_NE(program, nullptr);
    const int index = program->GetPartitionIndex();
    // An index the instrument should not have sent, and one without a page, are ignored.
    events.OnPartitionContentCheck(40, CONTENT_CONVERTIBLE, "Convert me");
    events.OnPartitionContentCheck(-1, CONTENT_CONVERTIBLE, "Convert me");
    EXPECT_TRUE(Frame().GetPartitionPages().GetConversionState().GetPending().empty());

    events.OnPartitionContentCheck(index, CONTENT_CONVERTIBLE, "The programs must be converted.");
    events.OnPartitionContentCheck(index, CONTENT_CONVERTIBLE, "The programs must be converted.");
    EXPECT_EQ(Frame().GetPartitionPages().GetConversionState().GetPending(), (std::vector<std::uint32_t>{static_cast<std::uint32_t>(index)}));
    EXPECT_EQ(program->GetPartitionNotice(), "The programs must be converted.");
    // The page offers the conversion beside its notice.
    auto* page = dynamic_cast<CPartitionPage*>(program);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetStrip().GetNoticeText().IsShown());
    EXPECT_TRUE(page->GetStrip().GetButton1().IsShown());
    EXPECT_EQ(page->GetStrip().GetButton1().GetLabel(), "Convert");
    EXPECT_FALSE(Screenshot("main-window-conversion-notice").empty());
    events.OnPartitionContentCheck(index, CONTENT_PASSED, wxEmptyString);
    EXPECT_EQ(program->GetPartitionNotice(), "");
    EXPECT_FALSE(page->GetStrip().GetButton1().IsShown());
}

// The cable is pulled while a file comes up from the instrument: the progress ends, the
// window says the instrument is gone and goes back to its library tabs, and it takes the
// next instrument as the first.
TEST_F(MainWindowPages, UnpluggingInTheMiddleOfATransferLeavesTheWindowReadyForTheNext)
{
    Open();
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("brallo4");
    const int piano = Sorvel::Test::PartitionIndex(profile, "Piano");
    ASSERT_GE(piano, 0);
    Sim::SStoredFile large;
    large.name = "Large Grand";
    large.typeCode = 0x75706E6F;  // "upno"
    large.fileVersion = 100;
    large.size = 4 * 1024 * 1024;
    large.data.assign(large.size, 0x5A);
    profile.partitions[static_cast<size_t>(piano)].content.push_back({{3, 0}, large});
    auto device = m_session.Plug(profile);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000)) << Status(0);

    Sorvel::Test::CScratchFolder folder;
    // The instrument goes after it has sent a few blocks of the file.
    device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.UnplugAtFrame(Orsk::ProtocolManager::CProtocolClients::kSlotFileTransfer, -1, 12);
    });
    SMessageRecord box;
    wxTEST_DIALOG(
        {
            ASSERT_EQ(Session()->GetCommand()->Upload({SFileLocation(piano, 3, 0)}, Orsk::FileManager::ICommand::BANK_FOLDER_NONE,
                                                      folder.GetPath()),
                      Orsk::FileManager::ICommand::RESULT_SUCCESS);
            EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
            ASSERT_TRUE(PumpUntil([&] { return !device->IsPlugged(); }, 10000));
            m_session.Rescan();
            ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected" && box.shown; }, 10000));
        },
        CRecordedMessage(box));
    // The session's box says, in the user's words, what broke.
    EXPECT_EQ(box.caption, "Instrument Disconnected");
    EXPECT_TRUE(box.message.StartsWith("The instrument was disconnected.")) << box.message;
    PumpPending();
    EXPECT_DOUBLE_EQ(Frame().GetTransferProgress().GetProgressBar()->GetValue(), 0);
    EXPECT_FALSE(Frame().GetTransferProgress().GetCancelButton()->IsEnabled());
    EXPECT_EQ(Status(2), "");
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_EQ(TabLabels(), (std::vector<wxString>{"piano", "samp lib"}));
    EXPECT_FALSE(XRCCTRL(Frame(), "ID_PANEL_NOTEBOOK", wxPanel)->IsShown());
    EXPECT_TRUE(Frame().GetViewPanes().GetInspector()->IsNoSelectionShown());
    EXPECT_TRUE(folder.List().empty()) << "no half-uploaded file: " << testing::PrintToString(folder.List());
    EXPECT_FALSE(Screenshot("main-window-unplugged").empty());

    // The next instrument is taken as the first was.
    auto next = Connect("brallo4");
    EXPECT_EQ(CurrentTitle(), "Program");
    EXPECT_TRUE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_TRUE(XRCCTRL(Frame(), "ID_PANEL_NOTEBOOK", wxPanel)->IsShown());
}

// The user pulls the cable of one instrument and plugs in one of another model, the program
// still running: the window connects the new one and shows its partitions and its files.
TEST_F(MainWindowPages, AnInstrumentOfAnotherModelPluggedInInsteadIsConnectedAndShown)
{
    Open();
    auto first = Connect("brallo2");
    ASSERT_EQ(Status(4), "Connected to Ulvo Brallo 2 v3.00");
    m_session.Unplug(*first);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));

    auto second = Connect("brallo4");
    EXPECT_TRUE(Status(4).StartsWith("Connected to Ulvo Brallo 4")) << Status(4);
    EXPECT_EQ(Orsk::Product::GetProductId(), 46);
    EXPECT_TRUE(XRCCTRL(Frame(), "ID_PANEL_NOTEBOOK", wxPanel)->IsShown());
    EXPECT_EQ(CurrentTitle(), "Program");
    // Its pages are its own partitions, and the program page lists what it holds.
    std::vector<wxString> titles = PageTitles();
    for (const wxString& name : ShownPartitions(false))
        EXPECT_NE(std::find(titles.begin(), titles.end(), name), titles.end()) << name;
    auto* program = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
    ASSERT_NE(program, nullptr);
    std::set<wxString> held;
    second->Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(program->GetPartitionIndex()))
            held.insert(wxString(file.name.c_str(), wxConvISO8859_1));
    });
    ASSERT_TRUE(PumpUntil([&] { return ActiveRows(*program) > 0; }));
    const auto& list = program->GetPanes().GetActiveLibrarian().GetList();
    for (long row = 0; row < list.GetItemCount(); ++row) {
        const wxString name = list.GetItemText(row, Orsk::FileManager::View::COLUMN_NAME);
        EXPECT_TRUE(name.empty() || held.count(name)) << name << " is not on the instrument plugged in";
    }
    EXPECT_TRUE(Enabled("ID_MENUITEM_BACKUP"));
}

// The instrument refuses to end a bracket, and again each time the repair tries: the file
// layer's report asks the user to reconnect, and the user pulls the cable while that box is
// up. The session that reported it ends under the box; once the box is answered, the window
// is as after any unplug, and takes the next instrument as the first.
TEST_F(MainWindowPages, UnpluggingWhileTheFileLayersBoxIsUpLeavesTheWindowReadyForTheNext)
{
    Open();
    auto device = Connect("brallo4");
    const int piano = Sorvel::Test::PartitionIndex(Sorvel::Test::ProfileWithTestContent("brallo4"), "Piano");
    ASSERT_GE(piano, 0);
    device->Access([](Sim::CVirtualInstrument& instrument) {
        for (int refused = 0; refused < 3; ++refused)
            instrument.FileServer()->AnswerStatus(Tavik::Protocol::FileTransfer::CODE_REQ_END,
                                                  Tavik::Protocol::FileTransfer::STATUS_FILE_ERROR);
    });
    Sorvel::Test::CScratchFolder folder;
    SMessageRecord box;
    const auto unplug = [&] {
        m_session.Unplug(*device);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
    };
    wxTEST_DIALOG(
        {
            ASSERT_EQ(Session()->GetCommand()->Upload({SFileLocation(piano, 0, 0)},
                                                      Orsk::FileManager::ICommand::BANK_FOLDER_NONE, folder.GetPath()),
                      Orsk::FileManager::ICommand::RESULT_SUCCESS);
            ASSERT_TRUE(PumpUntil([&] { return box.shown; }, 10000));
        },
        CUnplugUnderMessage(box, unplug));
    EXPECT_EQ(box.caption, "Error");
    EXPECT_TRUE(box.message.StartsWith("Unable to handle error")) << box.message;
    EXPECT_TRUE(box.message.Contains("re-connect")) << box.message;
    PumpPending();
    EXPECT_EQ(Status(4), "Not connected");
    EXPECT_TRUE(ProgressAtRest());
    EXPECT_FALSE(Frame().GetTransferProgress().GetCancelButton()->IsEnabled());
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_EQ(TabLabels(), (std::vector<wxString>{"piano", "samp lib"}));
    EXPECT_FALSE(XRCCTRL(Frame(), "ID_PANEL_NOTEBOOK", wxPanel)->IsShown());

    // The same instrument again: it is read afresh, and takes the next run.
    m_session.Replug(*device);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000)) << Status(0);
    EXPECT_EQ(CurrentTitle(), "Program");
    EXPECT_TRUE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_TRUE(XRCCTRL(Frame(), "ID_PANEL_NOTEBOOK", wxPanel)->IsShown());
    ASSERT_EQ(Session()->GetCommand()->Upload({SFileLocation(piano, 0, 0)}, Orsk::FileManager::ICommand::BANK_FOLDER_NONE,
                                              folder.GetPath()),
              Orsk::FileManager::ICommand::RESULT_SUCCESS);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(folder.List().size(), 1u) << testing::PrintToString(folder.List());
    device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_THAT(instrument.Violations(), testing::IsEmpty());
        EXPECT_EQ(instrument.FileServer()->OpenPartition(), -1);
    });
}

// A download of two programs asks whether to replace the first, whose copy on the instrument
// differs, and the user pulls the cable while that question is up, then answers Yes. The
// session that asked ends under the box; the download goes on to compare the second program
// with a partition the instrument no longer lists, and sends nothing. The same instrument
// plugged in again takes the download.
TEST_F(MainWindowPages, UnpluggingWhileADownloadQuestionIsUpLeavesTheWindowReadyForTheNext)
{
    Open();
    auto device = Connect("brallo4");
    const int programs = Sorvel::Test::PartitionIndex(Sorvel::Test::ProfileWithTestContent("brallo4"), "Program");
    ASSERT_GE(programs, 0);
    const SFileLocation first(programs, 0, 0);
    const SFileLocation second(programs, 0, 1);
    Sorvel::Test::CScratchFolder folder;
    ASSERT_EQ(Session()->GetCommand()->Upload({first, second}, Orsk::FileManager::ICommand::BANK_FOLDER_NONE,
                                              folder.GetPath()),
              Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(folder.List().size(), 2u);
    // The instrument's copy of the first program, as the instrument holds it.
    const auto held = [&] {
        std::vector<uint8_t> data;
        device->Access([&](Sim::CVirtualInstrument& instrument) {
            if (const Sim::SStoredFile* file = instrument.Content().Find(programs, {0, 0}))
                data = file->data;
        });
        return data;
    };
    wxString firstName;
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        firstName = wxString::FromUTF8(instrument.Content().Find(programs, {0, 0})->name);
    });
    // The changed program first: the second is compared after the question.
    Orsk::FileManager::CLocalFileCollection saved;
    for (bool changed : {true, false})
        for (const std::string& name : folder.List())
            if (wxString::FromUTF8(name).StartsWith(firstName + ".") == changed)
                saved.Add(Orsk::FileManager::CLocalFile::Create(folder.Path(name)));
    ASSERT_EQ(saved.Size(), 2u);
    const std::vector<uint8_t> original = held();
    ASSERT_NO_FATAL_FAILURE(ChangeTheFirstProgram(*device, programs));
    auto& commands = Session()->GetManager().GetFileCommands();

    SMessageRecord box;
    const auto unplug = [&] {
        m_session.Unplug(*device);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
    };
    Orsk::FileManager::ICommand::EResult result = Orsk::FileManager::ICommand::RESULT_SUCCESS;
    wxTEST_DIALOG(result = commands.Download(Orsk::FileManager::SDownloadTarget(first, 1), saved,
                                             Orsk::FileManager::ICommand::REPLACE_ASK),
                  CUnplugUnderMessage(box, unplug, wxID_YES));
    EXPECT_EQ(box.caption, "Download");
    EXPECT_TRUE(box.message.Contains("does already exist in the instrument, but its content differs")) << box.message;
    EXPECT_EQ(result, Orsk::FileManager::ICommand::RESULT_NOT_CONNECTED);
    PumpPending();
    EXPECT_EQ(Status(4), "Not connected");
    EXPECT_TRUE(ProgressAtRest());
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_FALSE(XRCCTRL(Frame(), "ID_PANEL_NOTEBOOK", wxPanel)->IsShown());

    m_session.Replug(*device);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000)) << Status(0);
    EXPECT_TRUE(XRCCTRL(Frame(), "ID_PANEL_NOTEBOOK", wxPanel)->IsShown());
    ASSERT_EQ(Session()->GetManager().GetFileCommands().Download(Orsk::FileManager::SDownloadTarget(first, 1), saved,
                                                                 Orsk::FileManager::ICommand::REPLACE_SAME_NAME),
              Orsk::FileManager::ICommand::RESULT_SUCCESS);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(held(), original);
    device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_THAT(instrument.Violations(), testing::IsEmpty());
        EXPECT_EQ(instrument.FileServer()->OpenPartition(), -1);
    });
}

// Every file an instrument holds, by partition and place: its name and bytes.
using CHeldFiles = std::map<std::pair<int32_t, Sim::SFileKey>, std::pair<std::string, std::vector<uint8_t>>>;

CHeldFiles HeldFiles(Sim::CVirtualUSBDevice& device)
{
    CHeldFiles held;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        for (int32_t partition = 0; partition < instrument.Content().PartitionCount(); ++partition)
            for (const auto& [key, file] : instrument.Content().Files(partition))
                held[{partition, key}] = {file.name, std::vector<uint8_t>(file.data.begin(), file.data.end())};
    });
    return held;
}

// The user pulls the cable while a download asks whether to replace a program, plugs an
// instrument in again and only then answers Yes. The download's places and comparison were
// made on the connection that went: the instrument now connected, the same one or another,
// is left as it was, and the next download is taken.
TEST_F(MainWindowPages, AnsweringADownloadQuestionAfterTheInstrumentWasPluggedInAgainSendsNothing)
{
    Open();
    struct SCase {
        const char* name;
        bool another;  // else the same instrument is plugged in again
    };
    // Another of the model, whose programs are all named differently.
    Sim::SInstrumentProfile another = Sorvel::Test::ProfileWithTestContent("brallo4");
    for (Sim::SPartitionProfile& partition : another.partitions)
        if (partition.name == "Program")
            for (Sim::SPlacedFile& placed : partition.content)
                placed.file.name = "Z" + placed.file.name;
    for (const SCase& replug : {SCase{"the same instrument", false}, SCase{"another instrument", true}}) {
        SCOPED_TRACE(replug.name);
        auto device = Connect("brallo4");
        const int programs = Sorvel::Test::PartitionIndex(Sorvel::Test::ProfileWithTestContent("brallo4"), "Program");
        ASSERT_GE(programs, 0);
        const SFileLocation first(programs, 0, 0);
        Sorvel::Test::CScratchFolder folder;
        ASSERT_EQ(Session()->GetCommand()->Upload({first}, Orsk::FileManager::ICommand::BANK_FOLDER_NONE,
                                                  folder.GetPath()),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(Idle());
        ASSERT_EQ(folder.List().size(), 1u);
        Orsk::FileManager::CLocalFileCollection saved;
        saved.Add(Orsk::FileManager::CLocalFile::Create(folder.Path(folder.List().front())));
        const CHeldFiles original = HeldFiles(*device);
        ASSERT_NO_FATAL_FAILURE(ChangeTheFirstProgram(*device, programs));
        auto& commands = Session()->GetManager().GetFileCommands();

        std::shared_ptr<Sim::CVirtualUSBDevice> other;
        CHeldFiles before;
        SMessageRecord box;
        const auto reconnect = [&] {
            m_session.Unplug(*device);
            m_session.Rescan();
            EXPECT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
            if (replug.another)
                other = m_session.Plug(another);
            else
                m_session.Replug(*device);
            m_session.Rescan();
            EXPECT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000))
                << Status(0);
            before = HeldFiles(other ? *other : *device);
        };
        Orsk::FileManager::ICommand::EResult result = Orsk::FileManager::ICommand::RESULT_SUCCESS;
        wxTEST_DIALOG(result = commands.Download(Orsk::FileManager::SDownloadTarget(first, 1), saved,
                                                 Orsk::FileManager::ICommand::REPLACE_ASK),
                      CUnplugUnderMessage(box, reconnect, wxID_YES));
        EXPECT_EQ(box.caption, "Download");
        EXPECT_TRUE(box.message.Contains("its content differs")) << box.message;
        EXPECT_EQ(result, Orsk::FileManager::ICommand::RESULT_NOT_CONNECTED);
        EXPECT_TRUE(commands.GetErrorDetail().Contains("nothing was downloaded")) << commands.GetErrorDetail();
        Sim::CVirtualUSBDevice& connected = other ? *other : *device;
        EXPECT_TRUE(Idle());
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(HeldFiles(connected), before);
        connected.Access([](Sim::CVirtualInstrument& instrument) {
            EXPECT_THAT(instrument.Violations(), testing::IsEmpty());
            EXPECT_EQ(instrument.FileServer()->OpenPartition(), -1);
        });

        if (other) {
            m_session.Unplug(*other);
            m_session.Rescan();
            ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
            m_session.Replug(*device);
            m_session.Rescan();
            ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000))
                << Status(0);
        }
        ASSERT_EQ(Session()->GetManager().GetFileCommands().Download(Orsk::FileManager::SDownloadTarget(first, 1),
                                                                     saved,
                                                                     Orsk::FileManager::ICommand::REPLACE_SAME_NAME),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
        EXPECT_TRUE(Idle());
        EXPECT_EQ(HeldFiles(*device).at({programs, {0, 0}}).second, original.at({programs, {0, 0}}).second);
        device->Access([](Sim::CVirtualInstrument& instrument) {
            EXPECT_THAT(instrument.Violations(), testing::IsEmpty());
        });
        m_session.Unplug(*device);
        m_session.Rescan();
        ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
    }
}

TEST_F(MainWindowPages, ReconnectingKeepsALaterPageAndOtherwiseShowsThePrograms)
{
    Open();
    auto device = Connect("brallo4");
    ASSERT_GE(Frame().GetNotebook()->GetPageCount(), 3u);
    Frame().SelectPartitionTab(2);
    const wxString third = CurrentTitle();
    // The instrument's content layout changes: the pages are built again.
    Frame().GetSessionEvents().BuildPartitionViews();
    EXPECT_EQ(CurrentTitle(), third);
    Frame().SelectPartitionTab(0);
    Frame().GetSessionEvents().BuildPartitionViews();
    EXPECT_EQ(CurrentTitle(), "Program");
}

TEST_F(MainWindowPages, TheSoundLibraryPanesFollowTheInstrumentAndTheLibraryTabs)
{
    Open();
    CSoundLibraryPanes* panes = Frame().GetSoundLibraryPanes();
    ASSERT_NE(panes, nullptr);
    // Without an instrument the selector answers; the library tabs choose its type.
    EXPECT_FALSE(panes->IsConnected());
    EXPECT_EQ(panes->GetCurrentPage(), nullptr);
    EXPECT_EQ(panes->GetCurrentPartitionName(), "Piano");
    // As after an instrument went: the library tabs are shown.
    Frame().GetSessionEvents().OnInstrumentDisconnected();
    ASSERT_EQ(TabLabels(), (std::vector<wxString>{"piano", "samp lib"}));
    Frame().SelectPartitionTab(1);
    EXPECT_EQ(panes->GetCurrentPartitionName(), "Samp Lib");
    EXPECT_TRUE(panes->GetPanel()->IsLibraryPartition());

    auto device = Connect("brallo4");
    EXPECT_TRUE(panes->IsConnected());
    EXPECT_FALSE(panes->GetSelector()->IsShown());
    EXPECT_EQ(panes->GetProductId(), Orsk::Product::GetProductId());
    EXPECT_EQ(panes->GetCurrentPartitionName(), CurrentTitle());
    EXPECT_NE(panes->GetCurrentPage(), nullptr);
    // The panel is hidden on partitions the library does not fill.
    EXPECT_EQ(CurrentTitle(), "Program");
    EXPECT_FALSE(panes->GetPanel()->IsShown());
    const std::vector<wxString> tabs = TabLabels();
    const auto piano = std::find(tabs.begin(), tabs.end(), "piano");
    ASSERT_NE(piano, tabs.end());
    Frame().SelectPartitionTab(static_cast<int>(piano - tabs.begin()));
    PumpPending();
    EXPECT_EQ(panes->GetCurrentPartitionName(), "Piano");
    EXPECT_TRUE(panes->GetPanel()->IsShown());

    // A row of the library chosen: the library becomes the page's active pane, and Select
    // All means its list, not the page's.
    auto* page = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
    ASSERT_NE(page, nullptr);
    page->GetLeft().GetList().Select(0);
    PumpPending();
    wxCommandEvent chosen(Orsk::SoundLibrary::View::EVT_SOUND_LIBRARY_ACTIVATE, panes->GetPanel()->GetId());
    chosen.SetEventObject(panes->GetPanel());
    panes->GetPanel()->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_TRUE(page->IsSoundLibraryActive());
    SendMenu(XRCID("ID_MENUITEM_SELECT_ALL"));
    EXPECT_EQ(page->GetLeft().GetList().GetSelectedItemCount(), 1) << "the page's lists stay as they were";
    // A row of the page chosen gives the page its pane back.
    page->GetLeft().GetList().Select(1);
    PumpPending();
    EXPECT_FALSE(page->IsSoundLibraryActive());
}

namespace {

// The sound library's list, served over HTTPS on loopback: pianos for the model of the
// virtual instrument in three library banks, two of which the model files under its first
// piano bank and one under its second.
class CServedPianos : public Sorvel::Test::CServedList {
public:
    CServedPianos()
        : CServedList(Sorvel::Test::ListDocument(R"(
<supported_devices>
  <piano version="5" supported_devices="46"/>
</supported_devices>
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Concert" category="5,0">
      <instrument name="Concert Grand"><item version="5.0"><file url="/f/Concert_Grand.upno" size_kb="2"/></item></instrument>
    </bank>
    <bank name="Grand" category="1,0">
      <instrument name="Bright Grand"><item version="5.0"><file url="/f/Bright_Grand.upno" size_kb="2"/></item></instrument>
    </bank>
    <bank name="Upright" category="6,0">
      <instrument name="Soft Upright"><item version="5.0"><file url="/f/Soft_Upright.upno" size_kb="2"/></item></instrument>
    </bank>
  </lib>
</sound_libraries>)"))
    {
    }
};

// The names the sound-library panel lists, in order.
std::vector<wxString> LibraryNames(Orsk::SoundLibrary::View::CSoundLibraryPanel& panel)
{
    std::vector<wxString> names;
    wxListView* list = panel.GetList();
    for (long row = 0; row < list->GetItemCount(); ++row)
        names.push_back(list->GetItemText(row, Orsk::SoundLibrary::View::COLUMN_NAME));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The sound library beside the piano page lists the sounds that belong to the bank the page
// shows, and follows the bank chosen in the window's bank list.
TEST_F(MainWindowPages, TheSoundLibraryListsTheSoundsOfTheBankChosenOnThePage)
{
    using Orsk::FileManager::View::CBankListCtrl;
    CServedPianos served;
    Open();
    auto device = Connect("brallo4");
    Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Piano"));
    wxCommandEvent showLibrary(wxEVT_MENU, XRCID("ID_MENUITEM_SOUND_LIBRARY"));
    showLibrary.SetInt(1);
    Frame().GetEventHandler()->ProcessEvent(showLibrary);
    PumpPending();
    auto* piano = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
    ASSERT_NE(piano, nullptr);
    auto* bankList = dynamic_cast<CBankListCtrl*>(wxWindow::FindWindowById(CBankListCtrl::kId, &Frame()));
    ASSERT_NE(bankList, nullptr);
    const long allRow = static_cast<long>(piano->GetLeft().GetPartitionInfo().RealBankCount());
    ASSERT_TRUE(PumpUntil([&] { return bankList->GetItemCount() == allRow + 1; }));
    Orsk::SoundLibrary::View::CSoundLibraryPanel& panel = *Frame().GetSoundLibraryPanes()->GetPanel();
    EXPECT_TRUE(panel.IsShownOnScreen());

    const std::vector<wxString> everything{"Bright Grand", "Concert Grand", "Soft Upright"};
    EXPECT_EQ(piano->GetCurrentBank(), -2);
    EXPECT_EQ(LibraryNames(panel), everything) << "every bank shown: every sound";

    struct SChoice {
        long row;
        std::vector<wxString> listed;
    };
    for (const SChoice& choice : {SChoice{0, {"Bright Grand", "Concert Grand"}}, SChoice{1, {"Soft Upright"}},
                                  SChoice{2, {}}, SChoice{allRow, everything}}) {
        bankList->SetItemState(choice.row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        PumpPending();
        EXPECT_EQ(LibraryNames(panel), choice.listed) << "bank row " << choice.row;
        if (choice.row == 0) {
            EXPECT_FALSE(Screenshot("main-window-library-follows-bank").empty());
        }
    }
}

} // namespace

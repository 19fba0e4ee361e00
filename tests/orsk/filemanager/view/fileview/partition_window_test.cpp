// A partition page over the virtual instrument behind the protocol manager, under a
// virtual X server: its panes, usage, notice and states, and the commands it hands on.
#include <gtest/gtest.h>

#include <type_traits>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/banklistview/banklistctrl.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/fileview/panepair.h"
#include "orsk/filemanager/view/fileview/partitionctrl.h"
#include "orsk/filemanager/view/fileview/partitionstrip.h"
#include "orsk/filemanager/view/fileview/partitionevents.h"
#include "orsk/filemanager/view/usageview/usagebase.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/demo/democontent.h"
#include "sim/modelprofiles.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/support/eventpump.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager::View;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::PumpUntil;

namespace {

// A page over the sample library, whose space is counted in bytes.
class PartitionPage : public testing::Test, public Sorvel::Test::CSessionFixture {
protected:
    explicit PartitionPage(std::string partition = "Samp Lib")
        : m_partitionName(std::move(partition)),
          m_frame(new wxFrame(nullptr, wxID_ANY, "Partition", wxDefaultPosition, wxSize(1200, 700)))
    {
    }
    // The frame goes at once, before the manager its pages list: left to the next idle time,
    // a paint of its lists in the next test's events read the files of a manager already gone.
    ~PartitionPage() override
    {
        delete m_frame;
        m_manager.reset();
    }

    void SetUp() override
    {
        Make();
        Sim::SInstrumentProfile profile = Sim::GetModelProfile("brallo2");
        Sim::AddDemoContent(profile, "brallo2");
        m_device = Connect(profile);
        ASSERT_TRUE(m_device);
        m_window.Take();
        for (int index = 0; index < Commands().GetPartitionCount(); ++index)
            if (Commands().GetPartition(index)->GetName() == m_partitionName)
                m_index = index;
        ASSERT_GE(m_index, 0);
        const Orsk::FileManager::CPartition& live = *Commands().GetPartition(m_index);
        Orsk::Product::GetProduct()->GetPartition(live.GetName()).GetFeatures(live.GetInfo(), profile.FileTransferVersion(),
                                                                               m_features);
        m_features.dualViewAllowed = true;
        m_page = new CPartitionCtrl(true, m_frame);
        m_page->SetCommand(&Commands(), m_index);
        m_page->SetManagerCommand(&Commands());
        m_page->SetProgress(&m_window);
        m_page->SetPrompt(&m_prompt);
        m_page->SetFeatures(m_features);
        m_frame->Bind(EVT_PARTITION_BUTTON1, [this](wxCommandEvent&) { ++m_button1; });
        m_frame->Bind(EVT_PARTITION_ACTIVE_PANE, [this](wxCommandEvent&) { ++m_activePane; });
        ASSERT_EQ(Commands().RefreshPartition(m_index), ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(m_window.Await("BusyEnd 0"));
        Sorvel::Test::Drain();
        m_window.Take();
        m_frame->Show();
        m_page->SetSize(m_frame->GetClientSize());
        m_page->Layout();
    }

    void TearDown() override { EXPECT_TRUE(m_prompt.IsDone()); }

    std::string m_partitionName;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    SPartitionFeatures m_features;
    wxFrame* m_frame;
    CPartitionCtrl* m_page = nullptr;
    int m_index = -1;
    int m_button1 = 0;
    int m_activePane = 0;
};

// A page over the programs, whose space is counted in locations.
class ProgramPartitionPage : public PartitionPage {
protected:
    ProgramPartitionPage() : PartitionPage("Program") {}
};

} // namespace

TEST_F(PartitionPage, ShowsOneOrTwoPanesWithTheUsage)
{
    const size_t files = Commands().GetPartition(m_index)->GetFileCount();
    EXPECT_EQ(m_page->GetLeft().GetList().GetItemCount(), static_cast<int>(files));
    EXPECT_EQ(m_page->GetRight().GetContents().GetFiles().Size(), files) << "kept while hidden";
    EXPECT_FALSE(m_page->GetRight().IsShown());
    // This partition counts its space in bytes: the blocks used, and the free and deleted
    // ones a file may take.
    const auto& info = Commands().GetPartition(m_index)->GetInfo();
    const double megabytesPerBlock = info.eraseBlockSize / 1048576.0;
    using Orsk::Protocol::FileTransfer::SPartitionInfo;
    EXPECT_EQ(m_page->GetStrip().GetUsageText().GetLabel(),
              wxString::Format("%.1f MB used, %.1f MB free", info.usage[SPartitionInfo::USAGE_USED_BLOCKS] * megabytesPerBlock,
                               (info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] +
                                info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS]) *
                                   megabytesPerBlock));
    Sorvel::Test::SaveScreenshot(m_frame, "partition_one_pane");

    m_page->SetDualView(true);
    EXPECT_TRUE(m_page->GetRight().IsShown());
    EXPECT_EQ(m_page->GetRight().GetList().GetItemCount(), static_cast<int>(files)) << "its rows made once shown";
    m_page->GetRight().GetBanks().SelectBank(1);
    SPartitionState notice;
    notice.kind = SPartitionState::NOTICE_INFORMATION;
    notice.text = "These programs can be converted for this instrument.";
    notice.showButton1 = true;
    notice.button1Label = "Convert";
    m_page->SetPartitionState(notice);
    EXPECT_TRUE(m_page->GetStrip().GetNoticeText().IsShown());
    EXPECT_TRUE(m_page->GetStrip().GetTipIcon().IsShown());
    EXPECT_EQ(m_page->GetStrip().GetButton1().GetLabel(), "Convert");
    Sorvel::Test::SaveScreenshot(m_frame, "partition_two_panes");

    wxCommandEvent click(wxEVT_BUTTON, CPartitionStrip::kButton1Id);
    click.SetEventObject(&m_page->GetStrip().GetButton1());
    m_page->GetStrip().GetButton1().GetEventHandler()->ProcessEvent(click);
    Sorvel::Test::Drain();
    EXPECT_EQ(m_button1, 1);

    // Selecting in the right pane makes it the active one and clears the left one.
    m_page->GetLeft().GetList().Select(0);
    Sorvel::Test::Drain();
    m_page->GetRight().GetList().Select(0);
    Sorvel::Test::Drain();
    EXPECT_EQ(m_page->GetPanes().GetActivePane(), 1);
    EXPECT_EQ(m_page->GetLeft().GetList().GetSelectedItemCount(), 0);
    EXPECT_GT(m_activePane, 0);
}

// A burst of clicks reaches the window as one report, sent when the burst's events have run:
// the window reads the selection as it is by then. A later click is reported again.
TEST_F(PartitionPage, ABurstOfSelectionChangesIsReportedOnce)
{
    Sorvel::Test::Drain();
    Orsk::FileManager::View::CFileListCtrl& list = m_page->GetLeft().GetList();
    ASSERT_GE(list.GetItemCount(), 3);
    const int before = m_activePane;
    for (long row = 0; row < list.GetItemCount(); ++row)
        list.Select(row, true);
    list.Select(1, false);
    Sorvel::Test::Drain();
    EXPECT_EQ(m_activePane, before + 1);
    EXPECT_EQ(list.GetSelectedItemCount(), list.GetItemCount() - 1);

    list.Select(1, true);
    Sorvel::Test::Drain();
    EXPECT_EQ(m_activePane, before + 2);
}

// A file dragged from one pane onto the other goes through the page to the instrument, and
// the pane it was dropped on becomes the active one.
TEST_F(PartitionPage, ADropOnTheOtherPaneMovesTheFileOnTheInstrument)
{
    m_page->SetDualView(true);
    m_page->SetOrganizeMode(true);
    m_page->GetLeft().GetList().Select(0);
    Sorvel::Test::Drain();
    ASSERT_EQ(m_page->GetPanes().GetActivePane(), 0);
    IDListDataObject dragged(m_index);
    dragged.AddLocation(0, 0);
    EXPECT_EQ(m_page->GetRight().GetListOwner().OnIdListDropped(SFileLocation(m_index, 4, 7), dragged, wxDragMove),
              wxDragMove);
    EXPECT_EQ(m_page->GetPanes().GetActivePane(), 1);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    Sorvel::Test::Drain();
    EXPECT_TRUE(Differences(*m_device).empty());
    for (CLibrarianCtrl* pane : {&m_page->GetLeft(), &m_page->GetRight()}) {
        CFileListCtrl& list = pane->GetList();
        EXPECT_EQ(list.GetItemText(FindRow(list.GetModel(), SFileLocation(m_index, 4, 7)), COLUMN_NAME), "Warm Strings");
        EXPECT_EQ(list.GetItemText(FindRow(list.GetModel(), SFileLocation(m_index, 0, 0)), COLUMN_NAME), "");
    }
    Sorvel::Test::SaveScreenshot(m_frame, "partition_after_drop");
}

namespace {

// What a pane must not ask on its own is not offered to it: single downloads, conversions,
// changes of a program's sounds, work-folder uploads, listening to the partition.
template <class T>
concept OffersSingleDownloads = requires(T& command, const Orsk::FileManager::SDownloadTarget& target,
                                         const Orsk::FileManager::CLocalFileCollection& files) {
    command.Download(target, files, ICommand::REPLACE_ASK);
};
template <class T>
concept OffersConversions = requires(T& command) { command.Convert(ICommand::Locations()); };
template <class T>
concept OffersDependencyChanges = requires(T& command) {
    command.SetDependency(SFileLocation(), std::vector<ICommand::SDepSpec>());
};
template <class T>
concept OffersWorkFolders = requires(T& command) { command.UploadWorkFiles(ICommand::Locations(), wxString()); };
template <class T>
concept OffersListening = requires(T& command) { command.AddCallback(0, nullptr); };

static_assert(!OffersSingleDownloads<IPaneCommand> && !OffersConversions<IPaneCommand> &&
              !OffersDependencyChanges<IPaneCommand> && !OffersWorkFolders<IPaneCommand> &&
              !OffersListening<IPaneCommand>);
static_assert(!std::is_convertible_v<CPartitionCtrl*, ICommand*>, "the page is no file manager to its panes");

} // namespace

TEST_F(PartitionPage, APanesUploadLetsTheManagerAskForTheFolder)
{
    m_prompt.ExpectFolder("Please select the folder where the uploaded files will be placed.", wxString());
    const Orsk::FileManager::CPartition& live = *Commands().GetPartition(m_index);
    IPaneCommand& panes = m_page->GetPaneCommands();
    panes.Upload({live.FilesBegin()->first});
}

// The notice: a tip or a warning with its icon, its text and the buttons asked for.
TEST_F(PartitionPage, TheNoticeShowsItsKindTextAndButtons)
{
    struct SCase {
        const char* shot;
        SPartitionState::EKind kind;
        bool button1;
        bool button2;
    };
    const SCase cases[] = {
        {"partition_notice_tip", SPartitionState::NOTICE_INFORMATION, true, false},
        {"partition_notice_warning", SPartitionState::NOTICE_WARNING, false, true},
        {"", SPartitionState::NOTICE_NONE, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.shot);
        SPartitionState notice;
        notice.kind = c.kind;
        notice.text = c.kind == SPartitionState::NOTICE_NONE ? "" : "Some sounds of this partition need attention.";
        notice.showButton1 = c.button1;
        notice.showButton2 = c.button2;
        notice.button1Label = "Convert";
        notice.button2Label = "Later";
        m_page->SetPartitionState(notice);
        EXPECT_EQ(m_page->GetStrip().GetTipIcon().IsShown(), c.kind == SPartitionState::NOTICE_INFORMATION);
        EXPECT_EQ(m_page->GetStrip().GetWarningIcon().IsShown(), c.kind == SPartitionState::NOTICE_WARNING);
        EXPECT_EQ(m_page->GetStrip().GetNoticeText().IsShown(), c.kind != SPartitionState::NOTICE_NONE);
        EXPECT_EQ(m_page->GetStrip().GetNoticeText().GetLabel(), notice.text);
        EXPECT_EQ(m_page->GetStrip().GetWarningIcon().GetToolTipText(), notice.text);
        EXPECT_EQ(m_page->GetStrip().GetButton1().IsShown(), c.button1);
        EXPECT_EQ(m_page->GetStrip().GetButton2().IsShown(), c.button2);
        // A shown button has the label given with it, also after it was hidden.
        if (c.button1) {
            EXPECT_EQ(m_page->GetStrip().GetButton1().GetLabel(), "Convert");
        }
        if (c.button2) {
            EXPECT_EQ(m_page->GetStrip().GetButton2().GetLabel(), "Later");
        }
        if (*c.shot != '\0')
            Sorvel::Test::SaveScreenshot(m_frame, c.shot);
    }
}

// Busy, busy with transfers that leave browsing, ready: what the page lets the user do.
TEST_F(PartitionPage, FollowsThePartitionsStates)
{
    using Orsk::FileManager::ICallback;
    int transfers = 0;
    m_frame->Bind(EVT_PARTITION_TRANSFER_MODE, [&](wxCommandEvent&) { ++transfers; });
    m_page->OnStateChanged(m_index, ICallback::STATE_BUSY, wxString());
    EXPECT_FALSE(m_page->GetLeft().IsEnabled());
    EXPECT_FALSE(m_page->GetStrip().GetUsageText().IsEnabled());
    Sorvel::Test::SaveScreenshot(m_frame, "partition_busy");

    m_page->OnStateChanged(m_index, ICallback::STATE_BUSY_DOWNLOAD, wxString());
    Sorvel::Test::Drain();
    EXPECT_TRUE(m_page->GetLeft().IsEnabled());
    EXPECT_TRUE(m_page->GetLeft().GetList().IsQueueMode());
    EXPECT_TRUE(m_page->GetRight().GetList().IsQueueMode());
    EXPECT_EQ(transfers, 1);

    m_page->OnStateChanged(m_index, ICallback::STATE_READY, wxString());
    EXPECT_TRUE(m_page->GetLeft().IsEnabled());
    EXPECT_FALSE(m_page->GetLeft().GetList().IsQueueMode());
}

// A partition counted in locations shows files over locations, and tells of a finished
// operation once it is ready again, and only once.
TEST_F(ProgramPartitionPage, ALocationCountedPartitionTellsOfASuccessWhenReady)
{
    const size_t files = Commands().GetPartition(m_index)->GetFileCount();
    EXPECT_EQ(m_page->GetStrip().GetUsageText().GetLabel(), wxString::Format("%d / %d used", static_cast<int>(files), 8 * 16));

    wxString& status = m_window.m_status[Sorvel::Test::CSessionWindow::kActivityField];
    status.clear();
    Orsk::FileManager::SProgressInfo done;
    done.operation = Orsk::FileManager::OPERATION_MOVE;
    done.message = "Move completed successfully.";
    m_page->OnOperationDone(done);
    EXPECT_EQ(status, "");
    m_page->OnStateChanged(m_index, Orsk::FileManager::ICallback::STATE_READY, wxString());
    EXPECT_EQ(status, done.message);
    status.clear();
    m_page->OnStateChanged(m_index, Orsk::FileManager::ICallback::STATE_READY, wxString());
    EXPECT_EQ(status, "");

    // A failure is told at once.
    done.result = Orsk::FileManager::RESULT_KIND_FAILED;
    done.message = "Move failed: no room";
    m_page->OnOperationDone(done);
    EXPECT_EQ(status, done.message);
}

// What the main window asks of the active pane reaches that pane alone.
TEST_F(PartitionPage, TheWindowsRequestsReachTheActivePane)
{
    EXPECT_TRUE(m_page->CanRename());
    m_page->SetDualView(true);
    m_page->GetRight().GetList().Select(0);
    Sorvel::Test::Drain();
    ASSERT_EQ(m_page->GetPanes().GetActivePane(), 1);

    int leftRestores = 0;
    int rightRestores = 0;
    m_page->GetLeft().Bind(EVT_FILE_LIST_RESTORE, [&](wxCommandEvent&) { ++leftRestores; });
    m_page->GetRight().Bind(EVT_FILE_LIST_RESTORE, [&](wxCommandEvent&) { ++rightRestores; });
    m_page->GetPanes().Repair();
    EXPECT_EQ(leftRestores, 0);
    EXPECT_EQ(rightRestores, 1);

    m_page->GetPanes().SelectBank(3);
    EXPECT_EQ(m_page->GetRight().GetCurrentBank(), 3);
    EXPECT_EQ(m_page->GetLeft().GetCurrentBank(), -2);
    m_page->GetPanes().SelectBank(-1);
    EXPECT_EQ(m_page->GetPanes().GetActiveLibrarian().GetCurrentBank(), 3) << "the current bank again";

    // A pane that takes a drop becomes the active one: its list alone keeps its selection.
    wxCommandEvent activated(EVT_LIBRARIAN_ACTIVATED, CPartitionCtrl::kLeftId);
    activated.SetEventObject(&m_page->GetLeft());
    m_page->GetLeft().GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ(m_page->GetPanes().GetActivePane(), 0);
    EXPECT_TRUE(m_page->GetLeft().GetList().GetSelection().IsKeepSelection());
    EXPECT_FALSE(m_page->GetRight().GetList().GetSelection().IsKeepSelection());

    const int notified = m_activePane;
    m_page->GetPanes().ActivateSoundLibrary();
    Sorvel::Test::Drain();
    EXPECT_EQ(m_page->GetPanes().GetActivePane(), 2);
    EXPECT_GT(m_activePane, notified);
    EXPECT_EQ(&m_page->GetPanes().GetActiveLibrarian(), &m_page->GetLeft()) << "the library's pane acts as the left one";
    m_page->GetPanes().UpdateActiveHighlight();
    EXPECT_TRUE(m_page->GetLeft().GetList().GetSelection().IsKeepSelection()) << "the lists stay as they were";
    EXPECT_FALSE(m_page->GetRight().GetList().GetSelection().IsKeepSelection());
}

// The window's bank list chooses the bank of the left pane, and of the right one where the
// partition allows two panes.
TEST_F(PartitionPage, TheBankListChoosesThePanesBank)
{
    ASSERT_TRUE(m_features.isSampleLibrary);
    auto* bankList = new CBankListCtrl(m_frame);
    m_page->SetBankSelector(bankList);
    m_page->AttachBankSelector();
    const long banks = static_cast<long>(m_page->GetLeft().GetPartitionInfo().RealBankCount());
    ASSERT_EQ(bankList->GetItemCount(), banks + 1);
    EXPECT_EQ(bankList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), banks);

    m_page->GetLeft().GetList().Select(0);
    Sorvel::Test::Drain();
    m_page->AttachBankSelector();
    EXPECT_EQ(m_page->GetLeft().GetList().GetSelectedItemCount(), 1) << "a refill keeps the selection";

    bankList->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(m_page->GetLeft().GetCurrentBank(), 2);
    EXPECT_EQ(m_page->GetRight().GetCurrentBank(), 2);

    SPartitionFeatures single = m_features;
    single.dualViewAllowed = false;
    m_page->SetFeatures(single);
    m_page->AttachBankSelector();
    bankList->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(m_page->GetLeft().GetCurrentBank(), 4);
    EXPECT_EQ(m_page->GetRight().GetCurrentBank(), 2);
}

TEST_F(PartitionPage, AnInstrumentThatGoesAwayEmptiesThePage)
{
    m_page->OnStateChanged(m_index, Orsk::FileManager::ICallback::STATE_DISCONNECTED, wxString());
    EXPECT_FALSE(m_page->CanRename());
    EXPECT_EQ(m_page->GetStrip().GetUsageText().GetLabel(), "-- MB used, -- MB free");
    EXPECT_FALSE(m_page->GetLeft().IsEnabled());
    EXPECT_EQ(m_page->GetLeft().GetList().GetItemCount(), 0);
    EXPECT_FALSE(m_page->GetStrip().GetNoticeText().IsShown());
}

TEST_F(PartitionPage, CommandsOnTheActivePane)
{
    m_prompt.ExpectMessage("Format", Orsk::Prompt::ANSWER_NO);
    EXPECT_FALSE(m_page->Format());
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "Are you sure you want to format the Samp Lib partition? All files will be lost.");
    EXPECT_TRUE(m_prompt.GetMessages().back().noDefault);
    EXPECT_EQ(m_window.m_status[Sorvel::Test::CSessionWindow::kActivityField], "Format cancelled.");

    m_page->SetDualView(true);
    m_page->GetRight().GetList().Select(0);
    Sorvel::Test::Drain();
    ASSERT_EQ(m_page->GetPanes().GetActivePane(), 1);
    m_page->GetLeft().GetList().SetFocus();
    m_page->GetPanes().SelectAll(true);
    EXPECT_EQ(m_page->GetRight().GetList().GetSelectedItemCount(), m_page->GetRight().GetList().GetItemCount());
    EXPECT_EQ(m_page->GetLeft().GetList().GetSelectedItemCount(), 0);
    EXPECT_GT(m_page->GetPanes().GetActiveLibrarian().GetList().GetSelection().Rows().StorageSize(), 0u);

    EXPECT_TRUE(m_page->Clean());
    EXPECT_TRUE(m_window.Await("BusyEnd 0"));
}

namespace {

// A page that makes its panes later, beside the page that made them at once,
// on a frame of its own not shown: nothing paints it until a test shows it. It does not
// listen to the partition (the manager has one listener, the other page); the test hands it
// the notifications.
class PanesWhenNeeded : public PartitionPage {
protected:
    void SetUp() override
    {
        PartitionPage::SetUp();
        if (HasFatalFailure())
            return;
        m_lazyFrame = new wxFrame(nullptr, wxID_ANY, "Later", wxDefaultPosition, wxSize(1200, 700));
        m_lazy = new CPartitionCtrl(true, m_lazyFrame, wxID_ANY, CPartitionCtrl::PANES_LATER);
        m_lazy->SetCommand(&Commands(), m_index);
        m_lazy->SetManagerCommand(&Commands());
        m_lazy->SetProgress(&m_window);
        m_lazy->SetPrompt(&m_prompt);
        m_lazy->SetFeatures(m_features);
        const Orsk::FileManager::CPartition& live = *Commands().GetPartition(m_index);
        m_lazy->OnPartitionUpdated(m_index, Orsk::FileManager::RESULT_KIND_SUCCESS, live.GetInfo(), live.GetFiles(),
                                   wxString(), false);
        m_lazy->OnStateChanged(m_index, Orsk::FileManager::ICallback::STATE_READY, wxString());
    }
    void TearDown() override
    {
        delete m_lazyFrame;
        PartitionPage::TearDown();
    }

    // The names in each row of the list, in order.
    static std::vector<wxString> Names(CFileListCtrl& list)
    {
        std::vector<wxString> names;
        for (int row = 0; row < list.GetItemCount(); ++row)
            names.push_back(list.GetItemText(row, COLUMN_NAME));
        return names;
    }

    wxFrame* m_lazyFrame = nullptr;
    CPartitionCtrl* m_lazy = nullptr;
};

} // namespace

// Panes made after the page was listed and set up show what panes made at once show.
TEST_F(PanesWhenNeeded, ShowWhatThePageWasToldBeforeThem)
{
    SPartitionState notice;
    notice.kind = SPartitionState::NOTICE_WARNING;
    notice.text = "Some programs miss their sounds.";
    notice.sortByStatus = true;
    const uint32_t banks[] = {2, 0, 1};
    for (CPartitionCtrl* page : {m_page, m_lazy}) {
        // The bank order takes effect when the rows are made again, as organizing makes them.
        page->SetLocationMap(banks, 3);
        page->SetDualView(true);
        page->SetOrganizeMode(true);
        page->SetPartitionState(notice);
        page->OnStateChanged(m_index, Orsk::FileManager::ICallback::STATE_BUSY_DOWNLOAD, wxString());
    }
    Sorvel::Test::Drain();
    ASSERT_FALSE(m_lazy->GetPanes().HasPanes()) << "nothing asked for the panes yet";

    const std::pair<CLibrarianCtrl*, CLibrarianCtrl*> panes[] = {{&m_page->GetLeft(), &m_lazy->GetLeft()},
                                                                 {&m_page->GetRight(), &m_lazy->GetRight()}};
    for (const auto& [made, later] : panes) {
        SCOPED_TRACE(made == &m_page->GetLeft() ? "left" : "right");
        EXPECT_EQ(later->GetPartitionIndex(), m_index);
        EXPECT_EQ(Names(later->GetList()), Names(made->GetList()));
        EXPECT_GT(later->GetList().GetItemCount(), 0);
        EXPECT_EQ(later->IsShown(), made->IsShown());
        EXPECT_EQ(later->IsEnabled(), made->IsEnabled());
        EXPECT_TRUE(later->GetList().IsQueueMode());
        EXPECT_TRUE(later->IsOrganizeMode());
        EXPECT_TRUE(later->GetFeatures().dualViewAllowed);
        EXPECT_TRUE(later->IsConnected());
    }
    m_lazyFrame->Show();
    Sorvel::Test::Drain();
    Sorvel::Test::SaveScreenshot(m_lazyFrame, "partition_panes_made_later");
}

// Neither painting the page nor an operation on its partition makes its panes, which would
// make windows while the toolkit paints or the file layer reports; the strip waits at the
// bottom meanwhile. A pane asked for is made on the spot, once.
TEST_F(PanesWhenNeeded, AreMadeWhenAskedForAndOnlyOnce)
{
    m_lazyFrame->Show();
    m_lazy->SetSize(m_lazyFrame->GetClientSize());
    m_lazy->Layout();
    m_lazy->Update();
    Sorvel::Test::Drain();
    Orsk::FileManager::SProgressInfo renamed;
    renamed.operation = Orsk::FileManager::OPERATION_RENAME;
    renamed.location = SFileLocation(m_index, 0, 0);
    m_lazy->OnOperationDone(renamed);
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_lazy->GetPanes().HasPanes());
    EXPECT_GT(m_lazy->GetStrip().GetPosition().y, m_lazy->GetClientSize().y / 2);

    CLibrarianCtrl& active = m_lazy->GetPanes().GetActiveLibrarian();
    EXPECT_TRUE(m_lazy->GetPanes().HasPanes());
    EXPECT_EQ(&active, &m_lazy->GetLeft());
    EXPECT_EQ(active.GetList().GetItemCount(), m_page->GetLeft().GetList().GetItemCount());
    const size_t children = m_lazy->GetChildren().size();
    m_lazy->MakePanes();
    EXPECT_EQ(m_lazy->GetChildren().size(), children);
    EXPECT_EQ(&m_lazy->GetLeft(), &active);
    m_lazy->Layout();
    EXPECT_GT(active.GetSize().y, m_lazy->GetStrip().GetSize().y) << "the panes take the page above the strip";
}

// The choice of the active pane works before the panes are made, without making them, and
// the page's bindings reach panes made later: a right pane made later that takes a drop
// becomes the active one, and the highlight chosen before is the one the panes start with.
TEST_F(PanesWhenNeeded, ChooseTheActivePaneBeforeAndAfterThePanesAreMade)
{
    CPanePair& pair = m_lazy->GetPanes();
    pair.ActivateSoundLibrary();
    pair.UpdateActiveHighlight();
    Sorvel::Test::Drain();
    EXPECT_EQ(pair.GetActivePane(), 2);
    EXPECT_FALSE(pair.HasPanes());

    m_lazy->SetDualView(true);
    m_lazy->MakePanes();
    ASSERT_TRUE(pair.HasPanes());
    wxCommandEvent activated(EVT_LIBRARIAN_ACTIVATED, CPartitionCtrl::kRightId);
    activated.SetEventObject(&m_lazy->GetRight());
    m_lazy->GetRight().GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ(pair.GetActivePane(), 1);
    EXPECT_TRUE(m_lazy->GetRight().GetList().GetSelection().IsKeepSelection());
    EXPECT_FALSE(m_lazy->GetLeft().GetList().GetSelection().IsKeepSelection());

    pair.SelectAll(true);
    const int rows = m_lazy->GetRight().GetList().GetItemCount();
    ASSERT_GT(rows, 0) << "the right pane made later shows the partition";
    EXPECT_EQ(m_lazy->GetRight().GetList().GetSelection().Summary().SelectedRows(), static_cast<size_t>(rows));
    EXPECT_EQ(m_lazy->GetLeft().GetList().GetSelection().Summary().SelectedRows(), 0u);
}

// A strip made after the page was told its usage, its notice and its state shows what the
// strip of a page made at once shows, and nothing the page is told makes it: a page behind
// the one in front makes no window until it is shown or asked.
TEST_F(PanesWhenNeeded, StripMadeLaterShowsWhatThePageWasTold)
{
    using Orsk::FileManager::ICallback;
    SPartitionState convertible;
    convertible.kind = SPartitionState::NOTICE_INFORMATION;
    convertible.text = "Two programs can be converted.";
    convertible.showButton1 = true;
    convertible.button1Label = "Convert";
    SPartitionState warning;
    warning.kind = SPartitionState::NOTICE_WARNING;
    warning.text = "Some programs miss their sounds.";
    struct SCase {
        const char* name;
        SPartitionState notice;
        ICallback::EState state;
        Orsk::FileManager::EResultKind listing;
    };
    const SCase cases[] = {
        {"listed and ready with a conversion offered", convertible, ICallback::STATE_READY,
         Orsk::FileManager::RESULT_KIND_SUCCESS},
        {"busy with a warning", warning, ICallback::STATE_BUSY, Orsk::FileManager::RESULT_KIND_SUCCESS},
        {"a listing that failed", warning, ICallback::STATE_READY, Orsk::FileManager::RESULT_KIND_FAILED},
        {"the instrument gone", convertible, ICallback::STATE_DISCONNECTED, Orsk::FileManager::RESULT_KIND_SUCCESS},
    };
    const Orsk::FileManager::CPartition& live = *Commands().GetPartition(m_index);
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto* later = new CPartitionCtrl(true, m_lazyFrame, wxID_ANY, CPartitionCtrl::PANES_LATER);
        for (CPartitionCtrl* page : {m_page, later}) {
            page->SetFeatures(m_features);
            page->OnPartitionUpdated(m_index, entry.listing, live.GetInfo(), live.GetFiles(), wxString(), false);
            page->SetPartitionState(entry.notice);
            page->OnStateChanged(m_index, entry.state, wxString());
        }
        Sorvel::Test::Drain();
        EXPECT_TRUE(later->GetChildren().empty()) << "nothing asked for the strip or the panes yet";

        const CPartitionStrip& made = m_page->GetStrip();
        const CPartitionStrip& strip = later->GetStrip();
        EXPECT_FALSE(later->GetPanes().HasPanes());
        const std::pair<wxWindow*, wxWindow*> windows[] = {
            {&strip.GetUsageText(), &made.GetUsageText()},     {&strip.GetUsageDisplay(), &made.GetUsageDisplay()},
            {&strip.GetTipIcon(), &made.GetTipIcon()},         {&strip.GetWarningIcon(), &made.GetWarningIcon()},
            {&strip.GetNoticeText(), &made.GetNoticeText()},   {&strip.GetButton1(), &made.GetButton1()},
            {&strip.GetButton2(), &made.GetButton2()},
        };
        for (const auto& [mine, theirs] : windows) {
            SCOPED_TRACE(theirs->GetLabel());
            EXPECT_EQ(mine->IsShown(), theirs->IsShown());
            EXPECT_EQ(mine->IsEnabled(), theirs->IsEnabled());
            // A hidden button takes its label when it is shown.
            if (!theirs->IsShown())
                continue;
            EXPECT_EQ(mine->GetLabel(), theirs->GetLabel());
            EXPECT_EQ(mine->GetToolTipText(), theirs->GetToolTipText());
        }
        later->Destroy();
    }
}

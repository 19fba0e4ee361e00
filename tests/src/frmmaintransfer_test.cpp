#include <limits>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "orsk/widget/progressbar.h"
#include "tests/src/mainwindowfixture.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tests/support/expectchooser.h"
#include "tests/support/scratchfolder.h"

namespace {

using Sorvel::Test::MainWindowWithInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

class MainWindowTransfers : public MainWindowWithInstrument {
protected:

    Sorvel::Test::CScratchFolder m_scratch;
};

TEST_F(MainWindowTransfers, BackupFromTheMenuAsksForTheArchiveAndItsCancelWritesNothing)
{
    Open();
    auto device = Connect("brallo4");
    wxTEST_DIALOG(Send("ID_MENUITEM_BACKUP"), wxExpectDismissableModal<wxFileDialog>(wxID_CANCEL));
    EXPECT_TRUE(m_scratch.List().empty());
    EXPECT_TRUE(Session()->IsReady());
}

// The file chooser of the toolkit answers a path only once it has loaded the folder: an
// answer that does not wait for it reads as a cancel (tests/support/expectchooser.h).
TEST_F(MainWindowTransfers, BackupFromTheMenuWritesTheArchive)
{
    Open();
    auto device = Connect("brallo4");
    const wxString archive = m_scratch.Path("Everything.ub4b");
    wxTEST_DIALOG(Send("ID_MENUITEM_BACKUP"), Sorvel::Test::CExpectFile(archive, "Backup"));
    ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Backup completed successfully."; }, 20000)) << Status(0);
    EXPECT_EQ(m_scratch.List(), (std::vector<std::string>{"Everything.ub4b"}));
    // The archive names every file the instrument holds.
    const std::string written = Sorvel::Test::ReadFile(archive);
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (int partition = 0; partition < instrument.Content().PartitionCount(); ++partition)
            for (const auto& [key, file] : instrument.Content().Files(partition))
                EXPECT_NE(written.find(file.name), std::string::npos) << file.name;
    });
}

TEST_F(MainWindowTransfers, CancelDisablesItselfAndEmptiesTheLibrarysQueueWithoutAnOperation)
{
    Open();
    wxCommandEvent click(wxEVT_BUTTON, CFrmMain::ID_CANCEL);
    Frame().GetTransferProgress().GetCancelButton()->Enable();
    Frame().GetEventHandler()->ProcessEvent(click);
    PumpPending();
    EXPECT_FALSE(Frame().GetTransferProgress().GetCancelButton()->IsEnabled());
    EXPECT_EQ(Frame().GetTransferProgress().GetCombinedProgress(), 0) << "the completed display starts from nothing again";
}

// The file layer says "not yet known" of a rate or a time with the largest double: the bar
// and the status bar, read second by second on the window's clock, show no such figure; the
// time left then comes from the share done so far.
TEST_F(MainWindowTransfers, ARateOrTimeNotYetKnownIsNeverShownAsAFigure)
{
    Open();
    long now = 0;
    Frame().GetTransferProgress().SetShowRate(true);
    Frame().GetTransferProgress().SetTimeLeftClock([&] { return now; });
    ISessionEvents& events = Frame().GetSessionEvents();
    events.OnOperationStart();
    constexpr double kUnknown = std::numeric_limits<double>::max();
    const struct {
        long at;
        STransferProgress progress;
        const char* bar;
    } seconds[] = {
        {500, {5, kUnknown, false, 0}, "5%"},
        {1000, {10, kUnknown, false, 0}, "10%  -  9 seconds left"},
        {2000, {20, kUnknown, true, kUnknown}, "20%  -  8 seconds left"},
        {3000, {30, kUnknown, false, 0}, "30%  -  7 seconds left"},
        {4000, {40, 900, true, 20}, "40%  -  900 KB/s, 20 seconds left"},
        {5500, {50, 900, true, 15}, "50%  -  900 KB/s, 15 seconds left"},
    };
    for (const auto& second : seconds) {
        now = second.at;
        EXPECT_FALSE(events.OnTransferProgress(second.progress));
        EXPECT_EQ(Frame().GetTransferProgress().GetProgressBar()->GetText(), second.bar) << second.at;
        EXPECT_FALSE(Status(2).Contains("e+") || Status(2).length() > 40) << second.at << ": " << Status(2);
    }
    EXPECT_EQ(Status(2), "Less than one minute (900.0KB/s)");
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&Frame(), "progress-rate-not-yet-known").empty());
    events.OnOperationEnd();
}

// The session tells the window of each file of an operation as it starts it: a Cancel given
// during one file must still stop the files after it, and a new operation starts without it.
TEST_F(MainWindowTransfers, ACancelHoldsUntilTheOperationEnds)
{
    Open();
    wxButton& cancel = *Frame().GetTransferProgress().GetCancelButton();
    STransferProgress progress;
    progress.percent = 40;

    Frame().GetSessionEvents().OnOperationStart();
    Frame().GetSessionEvents().SetCancellable(true);
    ASSERT_TRUE(cancel.IsEnabled());
    EXPECT_FALSE(Frame().GetSessionEvents().OnTransferProgress(progress));
    wxQueueEvent(Frame().GetEventHandler(), new wxCommandEvent(wxEVT_BUTTON, CFrmMain::ID_CANCEL));
    PumpPending();
    EXPECT_FALSE(cancel.IsEnabled());
    // The bar says the job was cancelled, with the share it had done: not a full bar.
    Orsk::Widget::CProgressBar& bar = *Frame().GetTransferProgress().GetProgressBar();
    EXPECT_TRUE(bar.IsCancelled());
    EXPECT_EQ(bar.GetText(), "Cancelled");
    EXPECT_DOUBLE_EQ(bar.GetValue(), 0.4);
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&Frame(), "cancel-the-bar").empty());

    // The next file of the same operation.
    Frame().GetSessionEvents().SetCancellable(false);
    Frame().GetSessionEvents().SetCancellable(true);
    EXPECT_FALSE(cancel.IsEnabled()) << "Cancel offered again for a request already given";
    EXPECT_TRUE(Frame().GetSessionEvents().OnTransferProgress(progress)) << "the request was forgotten";
    Sorvel::Test::SaveScreenshot(&Frame(), "cancel-holds-for-the-next-file");

    Frame().GetSessionEvents().OnOperationEnd();
    EXPECT_EQ(bar.GetText(), "Cancelled") << "the operation's end leaves the cancelled bar to its delay";
    bar.GetEmptyTimer().Stop();
    wxTimerEvent delay(bar.GetEmptyTimer());
    bar.ProcessWindowEvent(delay);
    EXPECT_EQ(bar.GetValue(), 0.0);
    EXPECT_EQ(bar.GetText(), "");
    Frame().GetSessionEvents().OnOperationStart();
    Frame().GetSessionEvents().SetCancellable(true);
    EXPECT_TRUE(cancel.IsEnabled());
    EXPECT_FALSE(Frame().GetSessionEvents().OnTransferProgress(progress));
    Frame().GetSessionEvents().OnOperationEnd();
}

} // namespace

// The fan-out of the file layer's notifications to the listeners of each partition, and
// what the session's notifier shows in the main window.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/protocolmanager/notify/errorbox.h"
#include "orsk/progress/iprogress.h"
#include "orsk/protocolmanager/notify/notifier.h"
#include "orsk/progress/overallprogress.h"
#include "tests/support/recordingcallback.h"
#include "tests/support/scriptedprompt.h"

using Orsk::FileManager::OPERATION_CONVERT;
using Orsk::FileManager::OPERATION_DELETE;
using Orsk::FileManager::OPERATION_DOWNLOAD;
using Orsk::FileManager::SQueueProgress;
using Sorvel::Test::CRecordingCallback;
using Lines = std::vector<std::string>;

namespace {

// The main window as the notifier sees it: status texts and progress are kept, error
// boxes go through the prompt.
class CWindow : public Orsk::Progress::IProgress {
public:
    void SetStatusText(const wxString& text) override { m_status.push_back(text.ToStdString()); }
    void ShowError(const wxString& text, const wxString& title) override
    {
        // Goes through the real error box code with a scripted prompt, so a test can read the
        // finished text, title and icon from the prompt's messages.
        Orsk::ProtocolManager::ShowErrorBox(m_prompt, text, title);
    }
    void SetProgressMode(bool) override {}
    void RefreshLocations(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>&) override {}
    void ShowPartition(int, int) override {}
    Orsk::Progress::EProgressAnswer OnProgress(const Orsk::Progress::SOverallProgress& progress) override
    {
        m_progress.push_back(progress);
        return m_answer;
    }

    Sorvel::Test::CScriptedPrompt m_prompt;
    Lines m_status;
    std::vector<Orsk::Progress::SOverallProgress> m_progress;
    // Tests set this to make the window continue or cancel; it applies to each later OnProgress
    // call.
    Orsk::Progress::EProgressAnswer m_answer = Orsk::Progress::PROGRESS_CONTINUE;
};

// Listener a stands at partitions 2 and 5, b twice at 3, c at 5.
class Notifier : public testing::Test {
protected:
    Notifier() : m_notifier(&m_window)
    {
        EXPECT_EQ(m_notifier.AddListener(2, &m_a), Orsk::FileManager::ICommand::RESULT_SUCCESS);
        m_notifier.AddListener(5, &m_a);
        m_notifier.AddListener(3, &m_b);
        // The same listener again at the same partition is accepted as a second place, not merged.
        // State changes still reach it once, other notifications twice.
        m_notifier.AddListener(3, &m_b);
        m_notifier.AddListener(5, &m_c);
    }

    // What each listener heard since the last call.
    std::vector<Lines> Heard() { return {m_a.TakeLog(), m_b.TakeLog(), m_c.TakeLog()}; }

    CWindow m_window;
    Orsk::ProtocolManager::CNotifier m_notifier;
    CRecordingCallback m_a, m_b, m_c;
};

TEST_F(Notifier, StateChangesReachEachListenerOnceUnderItsFirstPartition)
{
    // An instrument-wide change goes to all listeners. Listener a stands at 2 and 5 but hears it
    // once, as 2; b hears it once despite its two places.
    m_notifier.OnStateChanged(Orsk::FileManager::ICallback::kInstrument, Orsk::FileManager::ICallback::STATE_BUSY, "Busy");
    EXPECT_EQ(Heard(), (std::vector<Lines>{{"StateChanged 2 1 Busy"}, {"StateChanged 3 1 Busy"},
                                           {"StateChanged 5 1 Busy"}}));

    // The first state is for the named partition and the second for the others. Listener c is told
    // 5 with state 0 (ready), while a is told 2 with state 1 (busy), since 2 is its first
    // partition.
    m_notifier.OnStateChangedEx(5, Orsk::FileManager::ICallback::STATE_READY, Orsk::FileManager::ICallback::STATE_BUSY, "Ready");
    EXPECT_EQ(Heard(), (std::vector<Lines>{{"StateChanged 2 1 Ready"}, {"StateChanged 3 1 Ready"},
                                           {"StateChanged 5 0 Ready"}}))
        << "a hears it as partition 2, so with the other state";

    // Without the second state only the named partition's listeners hear the change, and b still
    // hears it just once.
    m_notifier.OnStateChanged(3, Orsk::FileManager::ICallback::STATE_READY, "Ready");
    EXPECT_EQ(Heard(), (std::vector<Lines>{{}, {"StateChanged 3 0 Ready"}, {}}));

    m_notifier.OnStateChanged(7, Orsk::FileManager::ICallback::STATE_READY, "Ready");
    EXPECT_EQ(Heard(), (std::vector<Lines>{{}, {}, {}}));
}

TEST_F(Notifier, OtherNotificationsReachEveryPlaceOfTheirPartition)
{
    Orsk::FileManager::SProgressInfo done;
    done.operation = OPERATION_DELETE;
    done.location = {3, 0, 1};
    done.message = "Delete completed successfully.";
    const Orsk::Protocol::FileTransfer::CFileMap files;
    const Orsk::Protocol::FileTransfer::SPartitionInfo info;

    m_notifier.OnOperationStarted(3, OPERATION_DELETE, "Deleting...");
    m_notifier.OnOperationDone(done);
    m_notifier.OnPartitionUpdated(3, Orsk::FileManager::RESULT_KIND_SUCCESS, info, files, "", false);
    m_notifier.OnFileChanged(3, Orsk::Protocol::FileTransfer::CFile(Orsk::Protocol::FileTransfer::SFileLocation(3, 0, 1)));
    const Lines twice = m_b.TakeLog();
    // Four notifications times b's two places.
    EXPECT_EQ(twice.size(), 8u);
    // Equal neighbours show that one notification reaches both places before the next is sent.
    EXPECT_EQ(twice[0], twice[1]);
    EXPECT_EQ(twice[0], "OperationStarted 3 5 Deleting...");

    // Unlike a state change, this reaches a under partition 5 itself, not under its first
    // partition. In the log the 5 is the partition and the 2 the operation.
    m_notifier.OnOperationStarted(5, OPERATION_DOWNLOAD, "Downloading A...");
    EXPECT_EQ(Heard(), (std::vector<Lines>{{"OperationStarted 5 2 Downloading A..."}, {},
                                           {"OperationStarted 5 2 Downloading A..."}}));

    // Values on both sides of the table's range 0 to 31, with 32 the first beyond it. They must be
    // dropped without reaching a listener.
    for (int outside : {-2, -1, 32, 40}) {
        m_notifier.OnOperationStarted(outside, OPERATION_DOWNLOAD, "x");
        // OnOperationDone has no partition argument; it takes the partition from the location.
        done.location.partition = outside;
        m_notifier.OnOperationDone(done);
    }
    EXPECT_EQ(Heard(), (std::vector<Lines>{{}, {}, {}}));
}

TEST_F(Notifier, EveryListenerIsAskedAboutProgressAndAnyCancelCounts)
{
    // Listener a was registered at 5 before c, so its cancel comes first. The fan-out must go on
    // and remember the cancel instead of returning at once.
    m_a.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
    SQueueProgress progress;
    progress.overallPercent = 42.7;
    EXPECT_EQ(m_notifier.OnProgress(5, OPERATION_DOWNLOAD, progress), Orsk::Progress::PROGRESS_CANCEL);
    // The log cuts 42.7 down to 42 rather than rounding it to 43.
    EXPECT_EQ(m_c.TakeLog(), Lines{"Progress 5 2 42%"}) << "asked after a has cancelled";
}

TEST_F(Notifier, TheMainWindowGetsTheOverallProgressAndMayCancel)
{
    using enum Orsk::Progress::EProgressAnswer;
    struct SCase {
        Orsk::Progress::EProgressAnswer listener, window, result;
    };
    // The first two values differ so that the check on percent below can tell which one the window
    // gets: 42.25, not 12.5.
    SQueueProgress progress{12.5, 42.25, true, 90.0, 300.5};
    // A cancel from either side gives a cancel. The last case has the window answer 2, which is
    // not the cancel value and so counts as continue.
    for (const SCase& c : {SCase{PROGRESS_CONTINUE, PROGRESS_CONTINUE, PROGRESS_CONTINUE},
                           SCase{PROGRESS_CONTINUE, PROGRESS_CANCEL, PROGRESS_CANCEL},
                           SCase{PROGRESS_CANCEL, PROGRESS_CONTINUE, PROGRESS_CANCEL},
                           SCase{PROGRESS_CONTINUE, Orsk::Progress::EProgressAnswer(2), PROGRESS_CONTINUE}}) {
        // Partition 3 has b at both of its places, so both give the same answer.
        m_b.m_progressAnswer = c.listener;
        m_window.m_answer = c.window;
        EXPECT_EQ(m_notifier.OnProgress(3, OPERATION_DOWNLOAD, progress), c.result) << c.listener << " " << c.window;
    }
    const Orsk::Progress::SOverallProgress& shown = m_window.m_progress.back();
    EXPECT_EQ(shown.percent, 42.25);
    EXPECT_EQ(shown.rate, 300.5);
    EXPECT_TRUE(shown.estimateValid);
    EXPECT_EQ(shown.secondsLeft, 90.0);
    EXPECT_EQ(shown.operation, Orsk::Progress::OVERALL_FILE_OPERATION);
}

TEST_F(Notifier, AnUnrepairedFailureShowsTheFailureBeforeIt)
{
    // No listener stands at 7, yet the text still reaches the status line and is kept for a later
    // error box.
    m_notifier.OnStateChanged(7, Orsk::FileManager::ICallback::STATE_FAILED, "Download failed: Timeout");
    EXPECT_EQ(m_window.m_status, Lines{"Download failed: Timeout"}) << "acts without a listener";

    m_window.m_prompt.ExpectMessage("Error", Orsk::Prompt::ANSWER_OK);
    // The reconnect state opens the box. Its own text comes first, then a blank line, then "Error:
    // " and the failure kept from the call above.
    m_notifier.OnStateChanged(Orsk::FileManager::ICallback::kInstrument, Orsk::FileManager::ICallback::STATE_RECONNECT, "Please reconnect the instrument.");
    ASSERT_EQ(m_window.m_prompt.GetMessages().size(), 1u);
    const Orsk::Prompt::SMessage& box = m_window.m_prompt.GetMessages()[0];
    EXPECT_EQ(box.text, "Please reconnect the instrument.\n\nError: Download failed: Timeout");
    EXPECT_EQ(box.icon, Orsk::Prompt::ICON_ERROR);
    // The last error is now the whole combined text, not just the earlier failure.
    EXPECT_EQ(m_notifier.GetLastError(), box.text);
}

TEST_F(Notifier, AFailedPartitionReadIsTheFailureAnUnrepairedOneShows)
{
    const Orsk::Protocol::FileTransfer::CFileMap files;
    const Orsk::Protocol::FileTransfer::SPartitionInfo info;
    // A failed read counts as a failure by its result kind alone; no failed state is reported
    // here.
    m_notifier.OnPartitionUpdated(3, Orsk::FileManager::RESULT_KIND_FAILED, info, files, "Partition state failed",
                                  false);
    // A later success neither replaces the kept failure with "fine" nor clears it.
    m_notifier.OnPartitionUpdated(3, Orsk::FileManager::RESULT_KIND_SUCCESS, info, files, "fine", false);
    m_window.m_prompt.ExpectMessage("Error", Orsk::Prompt::ANSWER_OK);
    // The box follows the first state, reconnect, although the state for the others is ready.
    m_notifier.OnStateChangedEx(Orsk::FileManager::ICallback::kInstrument, Orsk::FileManager::ICallback::STATE_RECONNECT, Orsk::FileManager::ICallback::STATE_READY, "Reconnect.");
    ASSERT_EQ(m_window.m_prompt.GetMessages().size(), 1u);
    EXPECT_EQ(m_window.m_prompt.GetMessages()[0].text, "Reconnect.\n\nError: Partition state failed");
}

TEST_F(Notifier, RegistrationRefusesPartitionsBeyondTheTableAndNullListeners)
{
    // The table has 32 places, so 32 is the first index refused and 31, tried below, the last
    // accepted.
    EXPECT_EQ(m_notifier.AddListener(32, &m_a), Orsk::FileManager::ICommand::RESULT_ARGUMENT_ERROR);
    EXPECT_EQ(m_notifier.AddListener(0, nullptr), Orsk::FileManager::ICommand::RESULT_ARGUMENT_ERROR);
    // A refused registration leaves no entry behind.
    EXPECT_EQ(m_notifier.GetListenerCount(0), 0u);
    EXPECT_EQ(m_notifier.GetListenerCount(3), 2u);
    EXPECT_EQ(m_notifier.AddListener(31, &m_a), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    EXPECT_EQ(m_notifier.GetListenerCount(31), 1u);
}

// A view that opens another view of its partition from inside a notification.
TEST_F(Notifier, AListenerAddedDuringAFanOutHearsItToo)
{
    CRecordingCallback late;
    struct CRegistering : CRecordingCallback {
        std::function<void()> m_then;
        void OnOperationStarted(int partition, Orsk::FileManager::EFileOperation operation,
                                const wxString& text) override
        {
            CRecordingCallback::OnOperationStarted(partition, operation, text);
            // The action is moved out before it runs, so it happens once even if this listener is
            // notified again.
            if (m_then)
                std::exchange(m_then, nullptr)();
        }
    } first;
    first.m_then = [&] {
        // Twenty additions are enough to make a growing array move its elements. A fan-out that
        // held an iterator or a fixed end across the callback would break or miss the new
        // listeners.
        for (int i = 0; i < 20; ++i)
            m_notifier.AddListener(9, &late);
    };
    m_notifier.AddListener(9, &first);
    m_notifier.OnOperationStarted(9, OPERATION_CONVERT, "Converting...");
    // Only first stood at 9 when the notification began; each of the twenty later places still
    // hears that same notification.
    EXPECT_EQ(late.TakeLog().size(), 20u);
}

TEST(ErrorBox, NeedsBothTexts)
{
    Sorvel::Test::CScriptedPrompt prompt;
    // With either text empty no box is opened, so the prompt needs no scripted answer and records
    // no message.
    Orsk::ProtocolManager::ShowErrorBox(prompt, "", "Download Failed");
    Orsk::ProtocolManager::ShowErrorBox(prompt, "Unable to access local file", "");
    EXPECT_TRUE(prompt.GetMessages().empty());
}

} // namespace

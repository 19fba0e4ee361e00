/*
 * Exercises the sound library service with its real worker thread: the task queue, cancelling and
 * stopping, the receivers it calls, and the start and end of the process-wide instance. Tests hold
 * a task or a receiver at a gate, look at the service while it is stuck there, and then open the
 * gate. Most of them first wait for the service to be idle or for the gate to be reached, so that
 * results do not depend on thread timing. The cancel flag is static and therefore shared by every
 * service in the process.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <wx/filefn.h>
#include <wx/init.h>

#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/eventpump.h"
#include "tests/support/steadywatch.h"

using namespace Orsk::SoundLibrary;
using namespace Sorvel::Test;

namespace {

// A gate that tasks and receivers wait at until the test opens it.
class CGate {
public:
    // The gate never closes again, so a Pass that comes after Open returns at once. The flag is
    // set under the mutex so that a waiter cannot miss the change between testing it and going to
    // sleep.
    void Open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Counts the caller before it waits and wakes the others, since Reached sleeps on the same
    // condition variable. The count is not lowered afterwards, so Reached stays true once anyone
    // has arrived.
    void Pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    // Waits until someone waits at the gate.
    bool Reached()
    {
        std::unique_lock lock(m_mutex);
        // Returns false after five seconds, so a task that never starts fails the test instead of
        // hanging it.
        return m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_waiting > 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiting = 0;
};

STask Task(std::function<void()> run) { return STask{std::move(run), wxString(), 0}; }

// An idle service with an empty list.
class SoundLibraryService : public testing::Test {
protected:
    // Must stay the first member: the two references below are bound through it, and members are
    // initialised in the order of their declaration.
    CLibraryFixture m_fixture{std::nullopt, std::nullopt};
    CSoundLibrary& m_library = m_fixture.Library();
    CTaskWorker& m_worker = m_library.GetWorker();
};

TEST_F(SoundLibraryService, RunsTasksInTheOrderQueued)
{
    std::mutex mutex;
    std::vector<int> order;
    for (int i = 0; i < 6; ++i)
        m_worker.Queue(Task([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
        }));
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SoundLibraryService, ATaskQueuedWhileTheWorkerSleepsStartsWithinASecond)
{
    // Lets the start-up work finish, so that the queued task meets a worker with nothing to do.
    ASSERT_TRUE(WaitIdle(m_library));
    std::promise<void> ran;
    Sorvel::Test::CSteadyWatch watch;
    m_worker.Queue(Task([&] { ran.set_value(); }));
    // The five seconds only bound a hang; the limit under test is the 1000 ms below.
    ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_LT(watch.Time(), 1000);
}

TEST_F(SoundLibraryService, CountsTheTasksOfABatchUntilTheQueueRunsEmpty)
{
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_EQ(m_worker.GetBatchCount(), 0);
    CGate first;
    CGate second;
    m_worker.Queue(Task([&] { first.Pass(); }));
    m_worker.Queue(Task([&] { second.Pass(); }));
    m_worker.Queue(Task([] {}));
    ASSERT_TRUE(first.Reached());
    // The batch count includes the running task and the two waiting ones, whereas the queue count
    // leaves out the one that is running.
    EXPECT_EQ(m_worker.GetBatchCount(), 3);
    EXPECT_EQ(m_worker.GetQueuedTaskCount(), 2u);
    first.Open();
    ASSERT_TRUE(second.Reached());
    // The first task has ended but still counts, so the number stays 3 while the second runs. A
    // task queued now joins the same batch and makes it 4; the count returns to 0 only when the
    // queue has run empty.
    EXPECT_EQ(m_worker.GetBatchCount(), 3);
    m_worker.Queue(Task([] {}));
    EXPECT_EQ(m_worker.GetBatchCount(), 4);
    second.Open();
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_EQ(m_worker.GetBatchCount(), 0);
}

TEST_F(SoundLibraryService, StopsAtOnceWhenIdleAndASecondStopReturnsAtOnce)
{
    ASSERT_TRUE(WaitIdle(m_library));
    Sorvel::Test::CSteadyWatch watch;
    m_worker.Stop();
    EXPECT_LT(watch.Time(), 1500);
    watch.Start();
    m_worker.Stop();
    EXPECT_LT(watch.Time(), 100);
    bool ran = false;
    // Queue still accepts a task after Stop, but no worker is left to take it.
    m_worker.Queue(Task([&] { ran = true; }));
    EXPECT_EQ(m_worker.GetQueuedTaskCount(), 1u);  // stays queued, never runs
    EXPECT_FALSE(ran);
}

TEST_F(SoundLibraryService, StopDropsWaitingTasksUnrun)
{
    CGate gate;
    std::atomic<int> runs{0};
    m_worker.Queue(Task([&] { gate.Pass(); }));
    m_worker.Queue(Task([&] { ++runs; }));
    ASSERT_TRUE(gate.Reached());
    // Stop blocks this thread until the running task ends, so another thread has to open the gate.
    // It does so only when the queue is empty, which means that Stop must drop the waiting tasks
    // before it waits for the worker; the other way round, both would wait for ever.
    std::thread opener([&] {
        // The running task ends only once Stop has emptied the queue.
        while (m_worker.GetQueuedTaskCount() != 0)
            std::this_thread::yield();
        gate.Open();
    });
    m_worker.Stop();
    opener.join();
    EXPECT_EQ(runs, 0);
    // The cancel request is still set after Stop, until something clears it.
    EXPECT_TRUE(CTaskWorker::s_cancel);
}

TEST_F(SoundLibraryService, StopFromATaskOnTheWorkerDoesNotWaitForItself)
{
    std::promise<void> stopped;
    // Here Stop runs on the very thread it would normally wait for. The promise is fulfilled only
    // if that call returns.
    m_worker.Queue(Task([&] {
        m_worker.Stop();
        stopped.set_value();
    }));
    ASSERT_EQ(stopped.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    m_worker.Stop();  // the GUI thread's own Stop then joins the ended worker
}

TEST_F(SoundLibraryService, QueueingClearsTheCancelRequest)
{
    CGate gate;
    m_worker.Queue(Task([&] { gate.Pass(); }));
    // The worker is held inside a task, so it cannot clear the flag between tasks. The change seen
    // below must therefore come from Queue.
    ASSERT_TRUE(gate.Reached());
    CTaskWorker::s_cancel = true;
    m_worker.Queue(Task([] {}));
    EXPECT_FALSE(CTaskWorker::s_cancel);
    gate.Open();
    ASSERT_TRUE(WaitIdle(m_library));
}

TEST_F(SoundLibraryService, TheWorkerClearsACancelItFindsBetweenTasks)
{
    ASSERT_TRUE(WaitIdle(m_library));
    CTaskWorker::s_cancel = true;
    // No task is queued here, so only the idle worker can have cleared the flag. The task that
    // follows shows that the worker still runs afterwards.
    EXPECT_TRUE(PumpUntil([] { return !CTaskWorker::s_cancel; }));
    std::promise<void> ran;
    m_worker.Queue(Task([&] { ran.set_value(); }));
    EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(SoundLibraryService, AListenerAddedTwiceIsCalledOnce)
{
    CCountingListener listener;
    m_library.AddListener(&listener);
    m_library.AddListener(&listener);
    // The listeners are called before NotifyListeners returns, so the count can be read without
    // pumping or waiting.
    m_library.NotifyListeners();
    EXPECT_EQ(listener.m_updates, 1);
    // One removal must be enough although the listener was added twice; the later notification
    // would otherwise raise the count to 2.
    m_library.RemoveListener(&listener);
    m_library.RemoveListener(&listener);  // absent: ignored
    m_library.NotifyListeners();
    EXPECT_EQ(listener.m_updates, 1);
}

// A listener that waits at a gate inside its call and notes when the call has ended.
class CBlockingListener : public ISoundLibraryListener {
public:
    void OnLibraryUpdated() override
    {
        m_gate.Pass();
        // Set after the gate, so false means that the call has not got to its end yet.
        m_callEnded = true;
    }
    void OnDownloadFinished(const wxString&, bool) override {}

    CGate m_gate;
    std::atomic<bool> m_callEnded{false};
};

TEST_F(SoundLibraryService, RemoveListenerWaitsForACallRunningOnAnotherThread)
{
    CBlockingListener listener;
    m_library.AddListener(&listener);
    std::thread caller([&] { m_library.NotifyListeners(); });
    ASSERT_TRUE(listener.m_gate.Reached());
    std::atomic<bool> endedBeforeRemoved{false};
    // Removal may block until the gate opens, so it gets its own thread. The flag is read as soon
    // as RemoveListener returns; false would mean that the listener could be destroyed while its
    // call was still running.
    std::thread remover([&] {
        m_library.RemoveListener(&listener);
        endedBeforeRemoved = listener.m_callEnded.load();
    });
    // The gate may open before or after the remover gets into RemoveListener. The expected result
    // is the same in both orders.
    listener.m_gate.Open();
    remover.join();
    caller.join();
    EXPECT_TRUE(endedBeforeRemoved);
}

// A listener that removes itself from inside its call.
class CSelfRemovingListener : public ISoundLibraryListener {
public:
    explicit CSelfRemovingListener(CSoundLibrary& library) : m_library(library) {}
    void OnLibraryUpdated() override
    {
        ++m_updates;
        // This runs on the thread that is making the call, so RemoveListener must not wait for
        // that call to end, or it would wait for itself.
        m_library.RemoveListener(this);
    }
    void OnDownloadFinished(const wxString&, bool) override {}

    CSoundLibrary& m_library;
    int m_updates = 0;
};

TEST_F(SoundLibraryService, AListenerMayRemoveItselfDuringItsCall)
{
    CSelfRemovingListener listener(m_library);
    CCountingListener other;
    m_library.AddListener(&listener);
    m_library.AddListener(&other);
    // The list of listeners changes during this round, yet the other listener must still get its
    // call. The second round then reaches only that one, giving 1 and 2.
    m_library.NotifyListeners();
    m_library.NotifyListeners();
    EXPECT_EQ(listener.m_updates, 1);
    EXPECT_EQ(other.m_updates, 2);
    // The library belongs to the fixture and outlives this local listener, so its pointer must be
    // taken out before the test returns.
    m_library.RemoveListener(&other);
}

// A status-bar receiver that waits inside its call.
class CBlockingStatusBar : public IStatusBarDispatcher {
public:
    void SetStatusText(const wxString&, int) override
    {
        m_gate.Pass();
        // Noted only once the gate has let the call through, so a replacer that returns too early
        // reads false.
        m_callEnded = true;
    }
    CGate m_gate;
    std::atomic<bool> m_callEnded{false};
};

TEST_F(SoundLibraryService, ReplacingAReceiverWaitsForItsRunningCall)
{
    CBlockingStatusBar blocking;
    m_library.SetStatusBarDispatcher(&blocking);
    // The update reports its first status text from the worker, and that call stays at the gate.
    // This keeps the old receiver in use while the next step replaces it.
    m_worker.Queue(Task([&] { m_library.UpdateList(false); }));
    ASSERT_TRUE(blocking.m_gate.Reached());
    std::atomic<bool> endedBeforeReplaced{false};
    // Replacing has to wait for the held call, so it runs on its own thread while this one opens
    // the gate.
    std::thread replacer([&] {
        m_library.SetStatusBarDispatcher(&m_fixture.m_statusBar);
        endedBeforeReplaced = blocking.m_callEnded.load();
    });
    blocking.m_gate.Open();
    replacer.join();
    EXPECT_TRUE(endedBeforeReplaced);
    ASSERT_TRUE(WaitIdle(m_library));
    // The update's later text reached the new receiver only.
    EXPECT_EQ(m_fixture.m_statusBar.Texts().back().first, "Using Cached Sound Library");
}

TEST(SoundLibraryStart, ADownloadFolderThatCannotBeMadeIsReportedOnceAndTheListStillRead)
{
    CScratchFolder scratch;
    // A plain file under the folder's name makes creating the folder fail.
    scratch.Write("user/DownloadTemp", "a file in the way");
    scratch.Write("user/morvane.xml",
                  ListDocument("<sound_libraries><lib name='L' type='piano'/></sound_libraries>",
                               "cached"));
    // The address names a file that does not exist, so the update cannot fetch a list and falls
    // back to the cached one written above.
    CEnvOverride address(Orsk::SoundLibrary::kListAddressVariable,
                         std::string(("file://" + scratch.Path("missing.xml")).utf8_str()));
    CRecordingNotifier notifier;
    CRecordingStatusBar statusBar;
    CSoundLibrary::SSetup setup;
    setup.userDataFolder = scratch.Path("user");
    setup.notifier = &notifier;
    setup.statusBar = &statusBar;
    CSoundLibrary library(setup);
    ASSERT_TRUE(WaitIdle(library));
    const auto messages = notifier.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error Initializing Sound Library");
    EXPECT_EQ(messages[0].text, "Error initializing Sound Library. Can not create directory "
                                    + scratch.Path("user") + "/DownloadTemp/");
    EXPECT_EQ(messages[0].buttons, Orsk::Prompt::BUTTONS_OK);
    EXPECT_EQ(messages[0].icon, Orsk::Prompt::ICON_INFORMATION);
    // The date comes from the cached document, which shows that the list was read in spite of the
    // failed folder.
    EXPECT_EQ(library.GetCatalogue().GetListDateTime(), "cached");
    EXPECT_EQ(statusBar.Texts().back().first, "Using Cached Sound Library");  // update ran
}

// A status bar that holds the list update at its start until the worker is asked to stop,
// and notes that the update went on to its end.
class CUpdateHeldUntilStop : public IStatusBarDispatcher {
public:
    // The opening text holds the worker here until a cancel is requested. Any other text comes
    // from later in the update and marks it as having gone on.
    void SetStatusText(const wxString& text, int) override
    {
        if (text != "Updating Sound Library...") {
            m_ended = true;
            return;
        }
        m_started = true;
        while (!CTaskWorker::s_cancel)
            std::this_thread::yield();
    }
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ended{false};
};

// Whoever made the process-wide service, the toolkit's end stops it, with a list update still
// running, and waits for it: left to the destructors at the process's exit, its worker went on
// using file names after the toolkit's conversions of them had gone, and the program crashed
// at its end. In a child process, as the toolkit ends only once.
TEST(SoundLibraryStart, TheToolkitsEndStopsTheProcessWideServiceInTheMiddleOfItsListUpdate)
{
    CScratchFolder scratch;
    CEnvOverride address(Orsk::SoundLibrary::kListAddressVariable,
                         std::string(("file://" + scratch.Path("missing.xml")).utf8_str()));
    const auto endToolkitWithUpdateRunning = [&] {
        CUpdateHeldUntilStop statusBar;
        CSoundLibrary::SSetup setup;
        setup.userDataFolder = scratch.Path("user");
        setup.statusBar = &statusBar;
        CSoundLibrary::CreateInstance(setup);
        // Without this wait the toolkit could end before the update had begun, and nothing would
        // be running for it to stop.
        while (!statusBar.m_started)
            std::this_thread::yield();
        wxUninitialize();
        // The death test matches its pattern against stderr, so the outcome is written there as
        // well as given in the exit code.
        std::fputs(statusBar.m_ended ? "update ended" : "update still running", stderr);
        // _Exit skips static destructors and exit handlers, so the result depends only on what
        // wxUninitialize has stopped and waited for.
        std::_Exit(statusBar.m_ended ? 0 : 1);
    };
    EXPECT_EXIT(endToolkitWithUpdateRunning(), testing::ExitedWithCode(0), "update ended");
}

TEST(SoundLibraryStart, TheProcessWideServiceLivesInTheToolkitsUserDataFolder)
{
    CScratchFolder scratch;
    // The home and XDG folders are pointed into the scratch folder, so the service finds its data
    // folder the normal way without touching the user's own files.
    CEnvOverride home("HOME", std::string(scratch.GetPath().utf8_str()));
    CEnvOverride data("XDG_DATA_HOME", std::string(scratch.Path("data").utf8_str()));
    CEnvOverride config("XDG_CONFIG_HOME", std::string(scratch.Path("config").utf8_str()));
    CEnvOverride address(Orsk::SoundLibrary::kListAddressVariable,
                         std::string(("file://" + scratch.Path("missing.xml")).utf8_str()));
    // The first call creates the service with the default setup, and the next one returns the same
    // object.
    CSoundLibrary* library = CSoundLibrary::GetInstance();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(CSoundLibrary::GetInstance(), library);
    EXPECT_TRUE(library->GetListCache().GetPath().StartsWith(scratch.GetPath())) << library->GetListCache().GetPath();
    EXPECT_TRUE(library->GetListCache().GetPath().EndsWith("/morvane.xml"));
    EXPECT_TRUE(wxDirExists(library->GetTempFolder()));
    CSoundLibrary::DestroyInstance();
    CSoundLibrary::SSetup setup;
    setup.userDataFolder = scratch.Path("other");
    CSoundLibrary* other = CSoundLibrary::CreateInstance(setup);
    EXPECT_EQ(other->GetListCache().GetPath(), scratch.Path("other") + "/morvane.xml");
    // While an instance exists, CreateInstance returns it and ignores the new setup. Another
    // folder takes effect only after DestroyInstance, as the switch to "other" shows.
    EXPECT_EQ(CSoundLibrary::CreateInstance(CSoundLibrary::SSetup()), other);
    CSoundLibrary::DestroyInstance();
    // The cancel flag is static and outlives the destroyed service, so it has to be cleared for
    // whatever service the process makes next.
    CSoundLibrary::ResetProcessState();
    EXPECT_FALSE(CTaskWorker::s_cancel);
}

} // namespace

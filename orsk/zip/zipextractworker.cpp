// The extraction on a worker thread, the caller handing its progress on.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "orsk/zip/ziparchive.h"

namespace Orsk::Zip {

namespace {

// What the worker's extraction reports, kept for the calling thread, and the caller's cancel
// for the worker.
class CRelayedProgress : public IZip {
public:
    Progress::EProgressAnswer OnProgress(double percent) override
    {
        // Relaxed order is enough because each atomic is a lone value that announces no other
        // data; the result travels under the mutex in ExtractOnWorker.
        m_percent.store(percent, std::memory_order_relaxed);
        return m_cancelled.load(std::memory_order_relaxed) ? Progress::PROGRESS_CANCEL : Progress::PROGRESS_CONTINUE;
    }
    double Percent() const { return m_percent.load(std::memory_order_relaxed); }
    void Cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<double> m_percent{0};
    std::atomic<bool> m_cancelled{false};
};

} // namespace

CZipArchive::EResult CZipArchive::ExtractOnWorker(const wxString& destination)
{
    IZip* const caller = m_progress;
    CRelayedProgress relay;
    // Extract reports to m_progress, so the relay must be in place before the thread starts and
    // may be replaced only after the join.
    m_progress = &relay;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    EResult result = Result_Failed;
    std::thread worker([&] {
        const EResult extracted = Extract(destination);
        const std::lock_guard<std::mutex> lock(mutex);
        result = extracted;
        done = true;
        finished.notify_one();
    });
    bool over = false;
    do {
        {
            std::unique_lock<std::mutex> lock(mutex);
            finished.wait_for(lock, std::chrono::milliseconds(kProgressIntervalMs), [&] { return done; });
            over = done;
        }
        // Called without the lock, so a slow caller does not keep the worker from storing its
        // result. As over is read first, the round that sees the end still reports the last
        // percentage.
        if (caller->OnProgress(relay.Percent()) == Progress::PROGRESS_CANCEL)
            relay.Cancel();
    } while (!over);
    worker.join();
    m_progress = caller;
    // A cancel answered after the last block never reaches Extract, which then returns
    // Result_Done; it becomes Result_Cancelled here, while a failure stays a failure.
    return result == Result_Done && relay.IsCancelled() ? Result_Cancelled : result;
}

} // namespace Orsk::Zip

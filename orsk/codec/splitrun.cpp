/*
 * Spreads work over the shared worker pool and the calling thread, and waits for all of it before
 * returning or throwing. RunSplit gives each piece its own slot for an exception, and counts the
 * pieces still running under a mutex. RunChunks builds on it: each of its pieces loops, taking
 * chunk numbers from a shared counter until none are left or a chunk has failed.
 */
#include "orsk/codec/splitrun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "orsk/thread/pool/workerpool.h"

namespace Orsk::Codec {

void RunSplit(int32_t pieces, const std::function<void(int32_t piece)>& piece)
{
    if (pieces <= 0)
        return;
    std::vector<std::exception_ptr> failures(static_cast<size_t>(pieces));
    const auto run = [&](int32_t index) {
        try {
            piece(index);
        } catch (...) {
            failures[size_t(index)] = std::current_exception();
        }
    };
    std::mutex lock;
    std::condition_variable ended;
    int32_t running = 0;
    for (int32_t index = 1; index < pieces; ++index) {
        {
            // Counted before the start, since a quick piece may end before Run returns.
            const std::lock_guard<std::mutex> guard(lock);
            ++running;
        }
        const bool started = Thread::CWorkerPool::Shared().Run([&, index] {
            run(index);
            const std::lock_guard<std::mutex> guard(lock);
            --running;
            // Notified with the lock held, so the waiting caller cannot return and destroy these
            // locals while the notification is still under way.
            ended.notify_all();
        });
        if (!started) {
            {
                const std::lock_guard<std::mutex> guard(lock);
                --running;
            }
            run(index);
        }
    }
    run(0);
    {
        std::unique_lock<std::mutex> guard(lock);
        ended.wait(guard, [&] { return running == 0; });
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

void RunChunks(int32_t threads, int32_t chunks, const std::function<void(int32_t chunk)>& chunk)
{
    std::atomic<int32_t> next{0};
    std::atomic<bool> failed{false};
    RunSplit(std::min(threads, chunks), [&](int32_t) {
        // Taking a number is one atomic step, so no two threads get the same chunk.
        for (int32_t taken = next++; taken < chunks && !failed.load(); taken = next++) {
            try {
                chunk(taken);
            } catch (...) {
                failed.store(true);
                // Thrown on so that RunSplit records it in this piece's slot.
                throw;
            }
        }
    });
}

} // namespace Orsk::Codec

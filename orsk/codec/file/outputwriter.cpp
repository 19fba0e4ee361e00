#include "orsk/codec/file/outputwriter.h"

#include <condition_variable>
#include <mutex>
#include <optional>

#include "orsk/codec/encoderesult.h"
#include "orsk/thread/pool/workerpool.h"

namespace Orsk::Codec::File {

struct COutputWriter::SShared {
    SShared(SSteps s, std::function<void(int result, int run)> p) : steps(std::move(s)), post(std::move(p)) {}

    SSteps steps;
    std::function<void(int result, int run)> post;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable left;
    bool more = false;
    bool finish = false;
    std::optional<int> abort;
    // The run took its last step: later asks are ignored.
    bool ended = false;
    // The thread still touches this.
    bool active = false;
    // The thread waits to be woken: a stroke coded while it writes costs no wake-up.
    bool waiting = false;
};

COutputWriter::COutputWriter(SSteps steps, std::function<void(int result, int run)> post)
    : m_shared(std::make_shared<SShared>(std::move(steps), std::move(post)))
{
}

COutputWriter::~COutputWriter() { Stop(); }

bool COutputWriter::Start()
{
    Stop();
    {
        const std::lock_guard lock(m_shared->mutex);
        // The header sections are known before any stroke is coded.
        m_shared->more = true;
        m_shared->finish = false;
        m_shared->abort.reset();
        m_shared->ended = false;
        m_shared->active = true;
    }
    const int run = ++m_run;
    if (!Thread::CWorkerPool::Shared().Run([shared = m_shared, run] { Serve(shared, run); })) {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->active = false;
        return false;
    }
    m_busy = true;
    return true;
}

void COutputWriter::Write()
{
    bool wake = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->more = true;
        wake = m_shared->waiting;
    }
    if (wake)
        m_shared->wake.notify_one();
}

void COutputWriter::Finish()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->finish = true;
    }
    m_shared->wake.notify_one();
}

void COutputWriter::Abort(int status)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->abort || m_shared->ended)
            return;
        m_shared->abort = status;
    }
    m_shared->wake.notify_one();
}

void COutputWriter::Stop()
{
    Abort(ENCODE_CANCELLED);
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->left.wait(lock, [this] { return !m_shared->active; });
    }
    // A report still queued belongs to the run stopped.
    ++m_run;
    m_busy = false;
}

void COutputWriter::Serve(const std::shared_ptr<SShared>& shared, int run)
{
    SShared& s = *shared;
    std::unique_lock lock(s.mutex);
    // A step runs without the lock, so that strokes coded meanwhile and an abort are heard.
    const auto step = [&lock](const std::function<int()>& call) {
        lock.unlock();
        const int result = call();
        lock.lock();
        return result;
    };
    const auto discard = [&](int status) { return step([&] { return s.steps.discard(status); }); };
    const auto fail = [&](int result) {
        step([&] {
            s.steps.failed(result);
            return s.steps.discard(result);
        });
        return result;
    };
    int result = ENCODE_SUCCESS;
    for (;;) {
        s.waiting = true;
        s.wake.wait(lock, [&s] { return s.more || s.finish || s.abort; });
        s.waiting = false;
        if (s.abort) {
            result = discard(*s.abort);
            break;
        }
        if (s.more) {
            s.more = false;
            result = step(s.steps.ready);
            if (result == ENCODE_SUCCESS)
                continue;
            result = fail(result);
            break;
        }
        result = step(s.steps.trailer);
        // A cancel that came while the rest was written still leaves no file.
        if (result == ENCODE_SUCCESS && s.abort) {
            result = discard(*s.abort);
            break;
        }
        if (result == ENCODE_SUCCESS)
            result = step(s.steps.commit);
        if (result != ENCODE_SUCCESS)
            result = fail(result);
        break;
    }
    s.ended = true;
    s.post(result, run);
    // The last touch: the writer may be gone as soon as it is down.
    s.active = false;
    s.left.notify_all();
}

bool COutputWriter::Accept(int run)
{
    if (run != m_run)
        return false;
    m_busy = false;
    return true;
}

} // namespace Orsk::Codec::File

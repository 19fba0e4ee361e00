/*
 * Passes writes from the calling thread to a worker through a queue guarded by one mutex. Write
 * queues a copy, Run takes entries off and writes them with the lock released, and Drain waits for
 * the queue and the write under way. One condition variable serves both directions, so each side
 * rechecks its own condition after waking.
 */
#include "orsk/zip/writebehind.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Orsk::Zip {

// The thread is the last member declared, so the mutex, queue and flags exist before Run uses
// them.
CWriteBehind::CWriteBehind(int descriptor) : m_descriptor(descriptor), m_thread([this] { Run(); }) {}

CWriteBehind::~CWriteBehind()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
        m_waitingBytes = 0;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool CWriteBehind::Write(std::uint64_t offset, const void* data, std::size_t size)
{
    SWrite write{offset, std::vector<char>(static_cast<const char*>(data), static_cast<const char*>(data) + size)};
    std::unique_lock lock(m_mutex);
    // One write larger than the whole room still goes, alone.
    m_changed.wait(lock, [&] { return m_failed || m_waitingBytes == 0 || m_waitingBytes + size <= kInFlight; });
    if (m_failed)
        return false;
    m_waitingBytes += size;
    m_waiting.push_back(std::move(write));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool CWriteBehind::Drain()
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: Run removes a write before performing it, and m_busy covers
    // that gap.
    m_changed.wait(lock, [&] { return m_failed || (m_waiting.empty() && !m_busy); });
    return !m_failed;
}

bool CWriteBehind::Failed() const
{
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

void CWriteBehind::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || !m_waiting.empty(); });
        if (m_stopping)
            return;
        const SWrite write = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_busy = true;
        lock.unlock();
        const bool written = WriteNow(write);
        lock.lock();
        m_busy = false;
        // Bytes count against the limit until written, not just until dequeued: with 10 MiB under
        // way and 6 MiB queued, the next write waits.
        m_waitingBytes -= write.bytes.size();
        if (!written) {
            m_failed = true;
            m_waiting.clear();
            m_waitingBytes = 0;
        }
        m_changed.notify_all();
    }
}

bool CWriteBehind::WriteNow(const SWrite& write)
{
    const char* at = write.bytes.data();
    std::size_t left = write.bytes.size();
    auto offset = static_cast<off_t>(write.offset);
    while (left > 0) {
        const ssize_t n = ::pwrite(m_descriptor, at, left, offset);
        if (n < 0 && errno == EINTR)
            continue;
        // pwrite may write less than asked, so the loop goes on from there; zero counts as
        // failure, as retrying it could loop forever.
        if (n <= 0)
            return false;
        at += n;
        left -= static_cast<std::size_t>(n);
        offset += n;
    }
    StartWriteBack(write.offset + write.bytes.size());
    return true;
}

// Only the worker reaches m_writtenBack, so it needs no lock. Writes ending at 5, 9 and 16 MiB
// cause one request, at 9; the next is due at 17.
void CWriteBehind::StartWriteBack(std::uint64_t end)
{
#if defined(__linux__)
    // Only a hint: where the system cannot, the flush at the end writes it all.
    if (end < m_writtenBack + kWriteBack)
        return;
    ::sync_file_range(m_descriptor, static_cast<off_t>(m_writtenBack), static_cast<off_t>(end - m_writtenBack),
                      SYNC_FILE_RANGE_WRITE);
    m_writtenBack = end;
#else
    (void)end;
#endif
}

} // namespace Orsk::Zip

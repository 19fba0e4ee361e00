#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Orsk::Zip {

// Writes into one open file, done in the order they were handed over by a thread of its own,
// so that the thread handing them over (the GUI thread of a backup, which also runs the
// transfer) only copies the bytes. At most kInFlight bytes wait; a write beyond them waits
// for room, so a disk slower than the source holds the source back rather than the memory
// growing. The disk is asked to start writing back what was written every kWriteBack bytes,
// so that the flush before the file is put in place finds little left to do.
//
// After the first failed write nothing more is written; Failed and the next Write or Drain
// say so. Destruction drops the writes still waiting and waits for the one under way: the
// descriptor must stay open until then. All calls from one thread.
class CWriteBehind {
public:
    static constexpr std::size_t kInFlight = 16u << 20;
    static constexpr std::uint64_t kWriteBack = 8u << 20;

    explicit CWriteBehind(int descriptor);
    ~CWriteBehind();
    CWriteBehind(const CWriteBehind&) = delete;
    CWriteBehind& operator=(const CWriteBehind&) = delete;

    // Hands over size bytes for offset (copied at once); false when a write failed.
    bool Write(std::uint64_t offset, const void* data, std::size_t size);
    // Waits until every write handed over is done; false when one failed.
    bool Drain();
    bool Failed() const;

private:
    struct SWrite {
        std::uint64_t offset;
        std::vector<char> bytes;
    };

    void Run();
    bool WriteNow(const SWrite& write);
    void StartWriteBack(std::uint64_t end);

    const int m_descriptor;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<SWrite> m_waiting;
    std::size_t m_waitingBytes = 0;
    bool m_busy = false;     // a write taken off the queue is under way
    bool m_failed = false;
    bool m_stopping = false;
    std::uint64_t m_writtenBack = 0;  // the disk was asked to write back the file up to here
    std::thread m_thread;
};

} // namespace Orsk::Zip

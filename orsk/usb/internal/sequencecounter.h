#pragma once

#include <cstdint>
#include <mutex>

namespace Orsk::USB {

// The sequence numbers of asynchronous writes, shared by all ports: 0, 1, ... up to
// kLast, then 0 again. Safe to use from any thread.
class CSequenceCounter {
public:
    static constexpr std::int32_t kLast = 2147483645;

    explicit CSequenceCounter(std::int32_t next = 0) : m_next(next) {}

    std::int32_t Next();

    // The counter of the process.
    static CSequenceCounter& Shared();

private:
    std::mutex m_lock;
    std::int32_t m_next;
};

} // namespace Orsk::USB

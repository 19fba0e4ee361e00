/*
 * Hands out increasing numbers under a lock, starting again at 0 after kLast; Shared gives the
 * whole process one counter.
 */
#include "orsk/usb/internal/sequencecounter.h"

namespace Orsk::USB {

std::int32_t CSequenceCounter::Next()
{
    std::lock_guard<std::mutex> hold(m_lock);
    const std::int32_t number = m_next;
    m_next = number >= kLast ? 0 : number + 1;
    return number;
}

CSequenceCounter& CSequenceCounter::Shared()
{
    static CSequenceCounter counter;
    return counter;
}

} // namespace Orsk::USB

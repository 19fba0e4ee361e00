/*
 * Keeps a bounded log of frames, each numbered by the entries dropped before it plus its place in
 * the log, so that a number from Add still finds its frame after the front has moved on.
 */
#include "sim/framelog.h"

namespace Sim {

void CFrameLog::Clear()
{
    m_dropped += m_log.size();
    m_log.clear();
}

std::optional<uint64_t> CFrameLog::Add(EDirection direction, const Bytes& frame)
{
    if (!m_logging)
        return std::nullopt;
    if (m_log.size() == kCapacity) {
        m_log.pop_front();
        ++m_dropped;
    }
    m_log.push_back({direction, frame, 0});
    // With 10 dropped and 256 held, the newest frame is number 265.
    return m_dropped + m_log.size() - 1;
}

void CFrameLog::SetResult(std::optional<uint64_t> number, int32_t result)
{
    // The frame's replies, logged while it was taken, may have pushed it out.
    if (number && *number >= m_dropped && *number - m_dropped < m_log.size())
        m_log[*number - m_dropped].receiveResult = result;
}

uint64_t CFrameLog::Received(int32_t protocol, int32_t code) const
{
    const auto found = m_received.find({protocol, code});
    return found == m_received.end() ? 0 : found->second;
}

} // namespace Sim

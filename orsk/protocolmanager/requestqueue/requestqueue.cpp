/*
 * Takes entries off the front of the deque, so removal and clearing both follow the order of
 * insertion.
 */
#include "orsk/protocolmanager/requestqueue/requestqueue.h"

namespace Orsk::ProtocolManager {

std::unique_ptr<CQueueEntry> CRequestQueue::PopFront()
{
    std::unique_ptr<CQueueEntry> entry = std::move(m_entries.front());
    m_entries.pop_front();
    return entry;
}

void CRequestQueue::Clear()
{
    while (!m_entries.empty())
        m_entries.pop_front();
}

} // namespace Orsk::ProtocolManager

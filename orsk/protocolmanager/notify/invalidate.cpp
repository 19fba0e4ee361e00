/*
 * Gathers change notices in one pending list and offers the target a copy when the one-shot timer
 * fires or a caller flushes. Each addition that changes the list restarts the timer, so a burst
 * goes out as one offer. A refusal keeps the list and starts the retry wait.
 */
#include "orsk/protocolmanager/notify/invalidate.h"

#include <algorithm>

#include "orsk/protocolmanager/notify/iinvalidate.h"

namespace Orsk::ProtocolManager {

CInvalidate::~CInvalidate() { Stop(); }

bool CInvalidate::HasWholePartition(int partition) const
{
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const SInvalidation& pending) {
        return pending.wholePartition && pending.location.partition == partition;
    });
}

// Only an addition that changes the list restarts the quiet time.
void CInvalidate::AddFile(const Protocol::FileTransfer::SFileLocation& location)
{
    const SInvalidation file{false, location};
    if (HasWholePartition(location.partition) || std::find(m_pending.begin(), m_pending.end(), file) != m_pending.end())
        return;
    m_pending.push_back(file);
    Restart(kQuietMs);
}

void CInvalidate::AddPartition(int partition)
{
    if (HasWholePartition(partition))
        return;
    // With files pending in partitions 3, 3 and 5, adding partition 3 leaves the file in 5 and one
    // whole-partition entry.
    std::erase_if(m_pending, [&](const SInvalidation& pending) { return pending.location.partition == partition; });
    m_pending.push_back(SInvalidation{true, {partition, -1, -1}});
    Restart(kQuietMs);
}

bool CInvalidate::Flush()
{
    if (m_pending.empty())
        return false;
    if (m_target->Invalidate(Offer()))
        return true;
    // A new notice during this wait replaces it with the quiet time.
    Restart(kRetryMs);
    return false;
}

void CInvalidate::Clear()
{
    Stop();
    m_pending.clear();
}

// A taken list was cleared by the receiver already.
void CInvalidate::Notify()
{
    if (m_pending.empty())
        return;
    if (!m_target->Invalidate(Offer()))
        Restart(kRetryMs);
}

} // namespace Orsk::ProtocolManager

#pragma once

#include <vector>

#include <wx/timer.h>

#include "orsk/protocolmanager/requestqueue/invalidation.h"

namespace Orsk::ProtocolManager {

class IInvalidate;

// Collects the instrument's change notices without duplicates and hands them over once
// none has arrived for kQuietMs; a receiver that is busy refuses, and the list is offered
// again every kRetryMs and whenever a request queue ends (Flush). Nothing is dropped but
// duplicates and file notices that a whole-partition notice covers. GUI thread only.
//
// The timer is the object itself (one shot); tests call Notify to fire it.
class CInvalidate : public wxTimer {
public:
    static constexpr int kQuietMs = 50;
    static constexpr int kRetryMs = 500;

    explicit CInvalidate(IInvalidate* target) : m_target(target) {}
    ~CInvalidate() override;

    void AddFile(const Protocol::FileTransfer::SFileLocation& location);
    void AddPartition(int partition);
    // Offers the list now: false when it is empty or was refused (then retried later).
    bool Flush();
    // Stops the timer and forgets the list.
    void Clear();
    const std::vector<SInvalidation>& GetPending() const { return m_pending; }

    void Notify() override;

private:
    bool HasWholePartition(int partition) const;
    void Restart(int milliseconds) { Start(milliseconds, wxTIMER_ONE_SHOT); }
    // A copy: the receiver clears the coalescer while it reads what it took.
    std::vector<SInvalidation> Offer() const { return m_pending; }

    IInvalidate* m_target;
    std::vector<SInvalidation> m_pending;
};

} // namespace Orsk::ProtocolManager

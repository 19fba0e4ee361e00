#pragma once

#include <memory>

#include "orsk/protocolmanager/requestqueue/iqueueprocessor.h"

namespace Orsk::ProtocolManager {

class CQueueEntry;
class CRequestQueue;

// Runs the entries of one request queue in order on the GUI thread. An asynchronous entry
// is waited for: its completion callback calls Drain again, exactly once. A refused entry
// marks the queue failed and the next one runs at once. When the queue has run out the
// processor hears the status, once.
//
// Completions may arrive inside an entry's Execute: such a Drain is remembered, and the
// runner goes on when Execute returns instead of waiting for a completion that already
// came. The processor may delete the runner inside any of its calls, and the owner may
// delete it inside an entry's call (a disconnection); the runner touches nothing of itself
// afterwards, and the entry whose call was running is deleted once that call has returned.
class CQueueRunner {
public:
    CQueueRunner(std::unique_ptr<CRequestQueue> queue, IQueueProcessor* processor);
    CQueueRunner(const CQueueRunner&) = delete;
    CQueueRunner& operator=(const CQueueRunner&) = delete;
    // Deletes the current and the remaining entries without running or reporting them.
    ~CQueueRunner();

    // Runs the queue as far as it can go now.
    void Drain();
    // A failure or cancellation the file layer reported for an accepted entry.
    void SetError() { m_error = true; }
    void SetCancelled() { m_cancelled = true; }
    // Deletes the current entry and the queue with what is left in it.
    void ReleaseQueue();
    // The queue being run, for entries appended while it runs; null once released.
    CRequestQueue* GetQueue() const { return m_queue.get(); }

private:
    struct SDrainFrame;

    IQueueProcessor::EStatus Status() const;

    std::unique_ptr<CRequestQueue> m_queue;
    std::unique_ptr<CQueueEntry> m_current;
    IQueueProcessor* m_processor;
    bool m_error = false;
    bool m_cancelled = false;
    // An entry's Execute or the failure report is running.
    bool m_inCall = false;
    // A Drain arrived while the current entry's Execute ran.
    bool m_completedEarly = false;
    // Shared with the Drain on the stack, which learns from it that the runner is gone.
    std::shared_ptr<SDrainFrame> m_frame;
};

} // namespace Orsk::ProtocolManager

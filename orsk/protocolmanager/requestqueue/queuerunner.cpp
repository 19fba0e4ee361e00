/*
 * Pops entries one at a time in a loop that stops at an accepted asynchronous entry and is
 * re-entered by its completion. Two guards carry the control flow: m_inCall turns a nested Drain
 * into a flag, and the shared frame outlives the runner so the loop can tell that it was deleted
 * during a call.
 */
#include "orsk/protocolmanager/requestqueue/queuerunner.h"

#include "orsk/protocolmanager/requestqueue/iqueueprocessor.h"
#include "orsk/protocolmanager/requestqueue/queuefailure.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"

namespace Orsk::ProtocolManager {

struct CQueueRunner::SDrainFrame {
    bool alive = true;
    // The entry whose Execute was running when the runner was deleted.
    std::unique_ptr<CQueueEntry> orphan;
};

CQueueRunner::CQueueRunner(std::unique_ptr<CRequestQueue> queue, IQueueProcessor* processor)
    : m_queue(std::move(queue)), m_processor(processor), m_frame(std::make_shared<SDrainFrame>())
{
}

CQueueRunner::~CQueueRunner()
{
    m_frame->alive = false;
    // Execute or the failure report is still on the stack, so the entry moves to the frame and
    // dies when Drain drops its reference.
    if (m_inCall)
        m_frame->orphan = std::move(m_current);
    m_current.reset();
    ReleaseQueue();
}

void CQueueRunner::ReleaseQueue()
{
    if (!m_queue)
        return;
    m_current.reset();
    m_queue.reset();
}

IQueueProcessor::EStatus CQueueRunner::Status() const
{
    if (m_error)
        return IQueueProcessor::STATUS_ERROR;
    return m_cancelled ? IQueueProcessor::STATUS_CANCELLED : IQueueProcessor::STATUS_OK;
}

void CQueueRunner::Drain()
{
    // Called back from inside the loop below: the loop goes on by itself.
    if (m_inCall) {
        m_completedEarly = true;
        return;
    }
    const std::shared_ptr<SDrainFrame> frame = m_frame;
    for (;;) {
        m_current.reset();
        if (!m_queue)
            return;
        if (m_queue->IsEmpty()) {
            const IQueueProcessor::EStatus status = Status();
            // Released before the report, because the processor may delete the runner there; a
            // later Drain finds no queue and reports nothing twice.
            ReleaseQueue();
            m_processor->OnQueueFinished(status);
            return;
        }
        m_current = m_queue->PopFront();

        m_inCall = true;
        m_completedEarly = false;
        const CQueueEntry::EExecute executed = m_current->Execute();
        if (!frame->alive)
            return;
        m_inCall = false;

        if (executed != CQueueEntry::EXECUTE_ACCEPTED) {
            m_error = true;
            // Copied, so the texts survive if the processor calls ReleaseQueue during the report.
            const SQueueFailure failure{m_current->GetMessage(), m_current->GetTitle(), m_current->GetDetail()};
            m_inCall = true;  // a Drain from the report would run entries under this loop's feet
            m_processor->OnEntryFailed(IQueueProcessor::kEntryRefused, failure);
            if (!frame->alive)
                return;
            m_inCall = false;
        } else if (!m_current->IsSynchronous() && !m_completedEarly) {
            // The entry stays in m_current until its completion calls Drain.
            return;
        }
    }
}

} // namespace Orsk::ProtocolManager

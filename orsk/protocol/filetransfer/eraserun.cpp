/*
 * Takes an erase on the instrument through a chain of messages: a first request, its
 * acknowledgement, repeated status queries, then completion or a cancel request. Start creates the
 * record and sends the first message; from then on each reply handler asks the endpoint whether
 * its reply is expected before it touches the record or moves the state on. The record lasts until
 * Finish, which releases it and reports to the listener, so nothing may use it after that call.
 */
#include "orsk/protocol/filetransfer/eraserun.h"

#include <algorithm>

#include <wx/utils.h>

#include "orsk/port/timeouthandlerex.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/partitiontable.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum IFileTransfer::EStatus;
using enum Orsk::Progress::EProgressAnswer;
using enum IRequestHost::EState;

CEraseRun::ERequestResult CEraseRun::EraseBlock(uint32_t blocks)
{
    m_listener.OnEraseStarted();
    // Only the status polls can cancel a clean: this first answer is not examined.
    m_listener.OnEraseProgress(0, kUnknownRate);
    CReqEraseBlock request(m_endpoint.GetEndpoint());
    request.m_blocks = blocks;
    return Start(false, request, STATE_ERASE_BLOCK);
}

CEraseRun::ERequestResult CEraseRun::EraseAll()
{
    m_listener.OnEraseStarted();
    CReqEraseAll request(m_endpoint.GetEndpoint());
    return Start(true, request, STATE_ERASE_ALL);
}

// Opens with a status query, already in the polling state, so the answer goes straight to the
// status handler. OnEraseStarted is not called on this path.
CEraseRun::ERequestResult CEraseRun::Await()
{
    CQryEraseStatus request(m_endpoint.GetEndpoint());
    return Start(false, request, STATE_ERASE_BLOCK_POLL);
}

CEraseRun::ERequestResult CEraseRun::Start(bool wholePartition, CFileTransferMsg& request, IRequestHost::EState state)
{
    m_record = std::make_unique<CErase>();
    CErase& erase = *m_record;
    // Open() is consulted only when a partition is current; otherwise the block size stays 0.
    erase.blockSize = m_endpoint.Partitions().Current() >= 0 ? m_endpoint.Partitions().Open().eraseBlockSize : 0;
    erase.wholePartition = wholePartition;
    erase.Start(m_endpoint.Now());
    const ERequestResult result = m_endpoint.SendRequest(request, state);
    // An unsent request leaves no record, so IsRunning is false again. The caller learns this from
    // the result alone, as OnEraseCompleted is not called.
    if (result != IFileTransferClient::RESULT_SENT)
        m_record.reset();
    return result;
}

void CEraseRun::OnReply(CAckEraseBlock& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, m_record->total, m_record->done, StatusFailure("The instrument could not clean the partition", reply.m_status));
        return;
    }
    // The first query of a clean waits one poll interval, whereas an accepted format is queried at
    // once.
    m_endpoint.SetState(STATE_ERASE_BLOCK_POLL);
    SchedulePoll();
}

void CEraseRun::OnReply(CAckEraseAll& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, m_record->total, m_record->done, StatusFailure("The instrument could not format the partition", reply.m_status));
        return;
    }
    m_endpoint.SetState(STATE_ERASE_ALL_POLL);
    SendPoll();
}

// Between two polls only the poll timer runs; the reply timer guards each poll.
void CEraseRun::SchedulePoll()
{
    if (m_endpoint.StartPollTimer())
        return;
    // Without a timer the calling thread itself sleeps through the interval before it polls.
    wxMilliSleep(Port::CTimeoutHandlerEx::kPollIntervalMs);
    SendPoll();
}

void CEraseRun::OnPollTimer()
{
    // After a cancel or a failure the poll has nothing left to ask.
    if (m_endpoint.GetState() == STATE_ERASE_BLOCK_POLL || m_endpoint.GetState() == STATE_ERASE_ALL_POLL)
        SendPoll();
}

void CEraseRun::SendPoll()
{
    CQryEraseStatus request(m_endpoint.GetEndpoint());
    // Passing the current state back keeps a clean in its own polling state and a format in the
    // other.
    if (!m_endpoint.SendNext(request, m_endpoint.GetState()) && !m_endpoint.IsGone()) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, m_record->total, m_record->done, kSendFailed);
    }
}

void CEraseRun::OnReply(CRpyEraseStatus& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    CErase& erase = *m_record;
    if (reply.m_status != STATUS_SUCCESS) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, erase.total, erase.done, StatusFailure("The instrument could not tell how far the clean has come", reply.m_status));
        return;
    }
    erase.total = reply.m_toErase;
    // Capped so that progress cannot pass the total: 130 erased of 120 counts as 120.
    erase.done = std::min(reply.m_erased, reply.m_toErase);
    erase.UpdateRate(m_endpoint.Now());
    // The busy field alone decides the end: at 0 the run is done whatever the counts say, and no
    // further progress callback is made.
    if (reply.m_busy == 0) {
        m_endpoint.SetState(STATE_IDLE);
        Finish(STATUS_DONE, reply.m_toErase, reply.m_erased, wxString::Format("%s completed successfully.", "Erase"));
        return;
    }
    // Remembered because the listener may end the run inside the callback; erase would then refer
    // to a released record.
    const IRequestHost::EState state = m_endpoint.GetState();
    const IFileTransfer::EProgressAnswer answer = m_listener.OnEraseProgress(erase.Percent(), erase.GetRate());
    if (m_endpoint.GetState() != state || !m_record)
        return;  // the listener ended the erase meanwhile
    if (answer == PROGRESS_CANCEL)
        Cancel();
    else
        SchedulePoll();
}

void CEraseRun::OnReply(CAckEraseCancel& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    const CErase& erase = *m_record;
    if (reply.m_status == STATUS_SUCCESS) {
        m_endpoint.SetState(STATE_IDLE);
        // A run begun by EraseAll reads "Format was cancelled."; one begun by EraseBlock or Await
        // reads "Clean was cancelled."
        Finish(STATUS_CANCELLED, erase.total, erase.done,
                    wxString::Format("%s was cancelled.", erase.wholePartition ? "Format" : "Clean"));
    } else {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, erase.total, erase.done, StatusFailure("The instrument could not stop the clean", reply.m_status));
    }
}

// The listener answered a progress callback with cancel.
void CEraseRun::Cancel()
{
    m_endpoint.StopPollTimer();
    CReqEraseCancel request(m_endpoint.GetEndpoint());
    if (!m_endpoint.SendNext(request, STATE_ERASE_CANCEL) && !m_endpoint.IsGone()) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, m_record->total, m_record->done, kSendFailed);
    }
}

void CEraseRun::Finish(IFileTransfer::EStatus status, uint32_t total, uint32_t done, const wxString& text)
{
    const double rate = m_record ? m_record->GetRate() : 0.0;
    // Released before the callback, so the listener finds IsRunning false and a run it starts from
    // there keeps its new record. The rate is read beforehand for the same reason.
    m_record.reset();
    m_listener.OnEraseCompleted(status, total, done, rate, text);
}

} // namespace Orsk::Protocol::FileTransfer

// The erases of deleted space (a clean) and of a whole partition (a format). Both run for
// long on the instrument; the client polls their status every 750 ms and lets the
// listener cancel.
#include <algorithm>

#include <wx/utils.h>

#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/filetransferrecords.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum IFileTransfer::EStatus;
using enum IFileTransfer::EProgressAnswer;

// The listener hears of the start and of zero progress before anything is sent. If the sending
// then fails, the caller learns it from the returned result, as StartErase makes no completion
// call.
CFileTransfer::ERequestResult CFileTransfer::EraseBlock(int partition, uint32_t blocks)
{
    if (const ERequestResult refused = AdmitOpen(partition))
        return refused;
    m_listener->OnEraseStarted();
    // Only the status polls can cancel a clean: this first answer is not examined.
    m_listener->OnEraseProgress(0, kUnknownRate);
    CReqEraseBlock request(this);
    request.m_blocks = blocks;
    return StartErase(false, request, STATE_ERASE_BLOCK);
}

CFileTransfer::ERequestResult CFileTransfer::EraseAll(int partition)
{
    if (const ERequestResult refused = AdmitOpen(partition))
        return refused;
    m_listener->OnEraseStarted();
    CReqEraseAll request(this);
    return StartErase(true, request, STATE_ERASE_ALL);
}

// Shared start of clean and format. The record is filled before the request goes out, because the
// reply handlers read it without checking that it exists. Reading the erase block size needs an
// open partition, which both callers have checked.
CFileTransfer::ERequestResult CFileTransfer::StartErase(bool wholePartition, CFileTransferMsg& request, EState state)
{
    CErase& erase = NewRecord(m_erase);
    erase.blockSize = OpenPartition().eraseBlockSize;
    erase.wholePartition = wholePartition;
    erase.Start(Now());
    const ERequestResult result = SendRequest(request, state);
    // Without a request on its way no reply will finish this erase, so its record must not stay
    // behind.
    if (result != RESULT_SENT)
        m_erase.reset();
    return result;
}

void CFileTransfer::OnMessage(CAckEraseBlock& reply)
{
    if (!Expect(reply))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        m_state = STATE_FAILED;
        FinishErase(STATUS_FAILED, m_erase->total, m_erase->done, StatusFailure("The instrument could not clean the partition", reply.m_status));
        return;
    }
    // The acknowledgement only says that the clean has begun. The poll state has to be set before
    // scheduling, since SendPoll sends under the current state and the timer handler ignores any
    // other.
    m_state = STATE_ERASE_BLOCK_POLL;
    SchedulePoll();
}

void CFileTransfer::OnMessage(CAckEraseAll& reply)
{
    if (!Expect(reply))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        m_state = STATE_FAILED;
        FinishErase(STATUS_FAILED, m_erase->total, m_erase->done, StatusFailure("The instrument could not format the partition", reply.m_status));
        return;
    }
    // A format is polled at once, while a clean first waits one interval.
    m_state = STATE_ERASE_ALL_POLL;
    SendPoll();
}

// Between two polls only the poll timer runs; the reply timer guards each poll.
void CFileTransfer::SchedulePoll()
{
    if (StartSecondTimer(kPollIntervalMs))
        return;
    // Without a timer the wait is made here and holds the thread for one interval. The sleep
    // handles no events, so the state is still a poll state when the poll goes out.
    wxMilliSleep(kPollIntervalMs);
    SendPoll();
}

void CFileTransfer::OnSecondTimer()
{
    // After a cancel or a failure the poll has nothing left to ask.
    if (m_state == STATE_ERASE_BLOCK_POLL || m_state == STATE_ERASE_ALL_POLL)
        SendPoll();
}

// Sends under the state already set, so one function serves both clean and format and the reply
// finds the same state again.
void CFileTransfer::SendPoll()
{
    CQryEraseStatus request(this);
    if (!SendNext(request, m_state)) {
        // The state is set before FinishErase because the listener may delete the client inside
        // the completion callback. The other handlers keep the same order.
        m_state = STATE_FAILED;
        FinishErase(STATUS_FAILED, m_erase->total, m_erase->done, kSendFailed);
    }
}

void CFileTransfer::OnMessage(CRpyEraseStatus& reply)
{
    if (!Expect(reply))
        return;
    CErase& erase = *m_erase;
    if (reply.m_status != STATUS_SUCCESS) {
        m_state = STATE_FAILED;
        FinishErase(STATUS_FAILED, erase.total, erase.done, StatusFailure("The instrument could not tell how far the clean has come", reply.m_status));
        return;
    }
    erase.total = reply.m_toErase;
    // Keeps progress within the total: 50 blocks reported as erased out of 40 count as 40.
    erase.done = std::min(reply.m_erased, reply.m_toErase);
    erase.UpdateRate(Now());
    // The busy flag ends the erase, not the counts. With 40 of 40 erased but the flag still set,
    // progress is reported and another poll follows.
    if (reply.m_busy == 0) {
        m_state = STATE_IDLE;
        FinishErase(STATUS_DONE, reply.m_toErase, reply.m_erased, wxString::Format("%s completed successfully.", "Erase"));
        return;
    }
    // Either poll state may be current, so it is remembered across the callback. If the listener
    // changed it or the record is gone, nothing more may be sent for this erase, and the reference
    // taken above must not be used.
    const EState state = m_state;
    const IFileTransfer::EProgressAnswer answer = m_listener->OnEraseProgress(erase.Percent(), erase.GetRate());
    if (m_state != state || !m_erase)
        return;  // the listener ended the erase meanwhile
    if (answer == PROGRESS_CANCEL)
        Cancel();
    else
        SchedulePoll();
}

void CFileTransfer::OnMessage(CAckEraseCancel& reply)
{
    if (!Expect(reply))
        return;
    const CErase& erase = *m_erase;
    if (reply.m_status == STATUS_SUCCESS) {
        // A cancelled erase leaves the client idle and ready for the next request, whereas a
        // refused cancel leaves it failed until ResetState.
        m_state = STATE_IDLE;
        FinishErase(STATUS_CANCELLED, erase.total, erase.done,
                    wxString::Format("%s was cancelled.", erase.wholePartition ? "Format" : "Clean"));
    } else {
        m_state = STATE_FAILED;
        FinishErase(STATUS_FAILED, erase.total, erase.done, StatusFailure("The instrument could not stop the clean", reply.m_status));
    }
}

// The counts come by value because callers pass them from the record that is reset here. The text
// comes by reference, so it must not live in that record or in anything the listener may delete.
void CFileTransfer::FinishErase(IFileTransfer::EStatus status, uint32_t total, uint32_t done, const wxString& text)
{
    // The rate is read before the record goes, and the record goes before the listener is called,
    // so the callback finds no erase held. Without a record the rate is 0.0.
    const double rate = m_erase ? m_erase->GetRate() : 0.0;
    m_erase.reset();
    m_listener->OnEraseCompleted(status, total, done, rate, text);
}

} // namespace Orsk::Protocol::FileTransfer

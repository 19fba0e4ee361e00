/*
 * Reads one file from the instrument into an output stream, as a chain in which each reply sends
 * the next request: information, open, reads, close. The endpoint's state says which reply is
 * awaited, while the record holds the location, the stream and the bytes done, and lives from
 * Start until Finish. Reads go strictly one at a time, so the offset reached is also the next
 * offset to ask for. A cancel from the listener leaves the read loop through the same close
 * request under a different state. Failures set the endpoint's state first and then report through
 * Finish.
 */
#include "orsk/protocol/filetransfer/uploadrun.h"

#include <algorithm>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/fileinforeply.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/partitiontable.h"
#include "orsk/stream/ioutput.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum IFileTransfer::EStatus;
using enum Orsk::Progress::EProgressAnswer;
using enum IRequestHost::EState;

CUploadRun::ERequestResult CUploadRun::Start(const SFileLocation& location, CFile& target, Stream::IOutput& output,
                                             uint32_t blockSize)
{
    m_blockSize = blockSize;

    // The record must exist before the request goes out, because OnInfo dereferences it without a
    // check.
    m_record = std::make_unique<CUpload>();
    CUpload& upload = *m_record;
    upload.location = location;
    upload.output = &output;
    upload.target = &target;

    CQryFileInfo request(m_endpoint.GetEndpoint());
    request.m_bank = location.bank;
    request.m_location = location.location;
    const ERequestResult result = m_endpoint.SendRequest(request, STATE_UPLOAD_INFO);
    // A request that was not sent leaves no record, so IsRunning stays false; the caller learns of
    // it from the result, not from a completion callback.
    if (result != IFileTransferClient::RESULT_SENT)
        m_record.reset();
    return result;
}

void CUploadRun::OnInfo(const CRpyFileInfo& reply)
{
    if (reply.m_status != STATUS_SUCCESS) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, StatusFailure("The instrument could not describe the file", reply.m_status));
        return;
    }
    CUpload& upload = *m_record;
    FillFromFileInfo(*upload.target, reply, m_endpoint.Partitions());
    m_listener.OnUploadStarted();
    upload.total = reply.m_size;
    upload.done = 0;
    CReqFileOpen request(m_endpoint.GetEndpoint());
    request.m_bank = upload.location.bank;
    request.m_location = upload.location.location;
    // A failed send ends the upload here only while the endpoint is still there; once it is gone,
    // neither its state nor the record is touched. The other sends follow the same rule.
    if (!m_endpoint.SendNext(request, STATE_UPLOAD_OPEN) && !m_endpoint.IsGone()) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, kSendFailed);
    }
}

void CUploadRun::OnReply(CAckFileOpen& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, StatusFailure("The instrument could not open the file", reply.m_status));
        return;
    }
    m_record->Start(m_endpoint.Now());
    SendNextRead();
}

void CUploadRun::SendNextRead()
{
    CUpload& upload = *m_record;
    // With 2500 bytes in blocks of 1024 the requests are 1024, 1024 and 452. The subtraction
    // cannot wrap, since OnReply accepts no block longer than requested. An empty file still sends
    // one read, of length 0, whose empty reply leads to the close.
    upload.requested = std::min(upload.total - upload.done, m_blockSize);
    CReqFileRead request(m_endpoint.GetEndpoint());
    request.m_bank = upload.location.bank;
    request.m_location = upload.location.location;
    request.m_offset = upload.done;
    request.m_length = upload.requested;
    if (!m_endpoint.SendNext(request, STATE_UPLOAD_READ) && !m_endpoint.IsGone()) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, kSendFailed);
    }
}

void CUploadRun::OnReply(CAckFileRead& reply)
{
    // A block before the one asked for came again: a duplicate of an answer already taken.
    const bool earlier = m_record && reply.m_status == STATUS_SUCCESS && reply.m_offset < m_record->done;
    if (!m_endpoint.Expect(reply, !earlier))
        return;
    CUpload& upload = *m_record;
    if (reply.m_status != STATUS_SUCCESS) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, StatusFailure("The instrument could not read the file", reply.m_status));
        return;
    }
    // The block must be the one asked for: at the offset reached, never longer, and empty
    // only when nothing was asked. Anything else would loop for ever or overshoot the file.
    const bool asked = reply.m_offset == upload.done && reply.m_length <= upload.requested &&
                       (reply.m_length > 0 || upload.requested == 0);
    if (!asked) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, wxString::Format("The instrument sent %u bytes at offset %u for %u bytes at offset %u",
                                         reply.m_length, reply.m_offset, upload.requested, upload.done));
        return;
    }
    // Counted before the write, so the progress reported includes a block that a cancel then
    // discards.
    upload.done += reply.m_length;
    upload.UpdateRate(m_endpoint.Now());
    const IFileTransfer::EProgressAnswer answer = m_listener.OnUploadProgress(upload.Percent(), upload.GetRate());
    // Checked before the record is used again: if the listener's call dropped it, the reference
    // above no longer refers to a live object.
    if (m_endpoint.GetState() != STATE_UPLOAD_READ || !m_record)
        return;  // the listener ended the upload meanwhile
    if (answer == PROGRESS_CANCEL) {
        SendClose(STATE_UPLOAD_CANCEL_CLOSE);  // the block just received is not written
        return;
    }
    if (reply.m_length > 0) {
        upload.output->Write(reply.m_data, reply.m_length);
        // A short write counts as failure, because the next read would continue at an offset the
        // stream has not reached.
        if (upload.output->LastWrite() != reply.m_length) {
            m_endpoint.SetState(STATE_FAILED);
            Finish(STATUS_FAILED, "Unable to write to stream");
            return;
        }
    }
    if (upload.done < upload.total)
        SendNextRead();
    else
        SendClose(STATE_UPLOAD_CLOSE);
}

void CUploadRun::SendClose(IRequestHost::EState state)
{
    CReqFileClose request(m_endpoint.GetEndpoint());
    request.m_bank = m_record->location.bank;
    request.m_location = m_record->location.location;
    if (!m_endpoint.SendNext(request, state) && !m_endpoint.IsGone()) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, kSendFailed);
    }
}

void CUploadRun::OnClosed(const CAckFileClose& reply)
{
    const bool closed = reply.m_status == STATUS_SUCCESS;
    // Read before SetState below, which overwrites the only sign that this close followed a
    // cancel.
    const bool cancelled = m_endpoint.GetState() == STATE_UPLOAD_CANCEL_CLOSE;
    m_endpoint.SetState(closed ? STATE_IDLE : STATE_FAILED);
    if (closed)
        Finish(cancelled ? STATUS_CANCELLED : STATUS_DONE, cancelled ? "Upload was cancelled" : kSuccess);
    else
        Finish(STATUS_FAILED, StatusFailure(cancelled ? "The instrument could not close the file after the cancel"
                                                : "The instrument could not close the file",
                                      reply.m_status));
}

void CUploadRun::Finish(IFileTransfer::EStatus status, const wxString& text)
{
    // Location and rate are copied out because the record goes before the callback; the listener
    // thus finds IsRunning false, and nothing here touches the run after the call.
    const SFileLocation location = m_record->location;
    const double rate = m_record->GetRate();
    m_record.reset();
    m_listener.OnUploadCompleted(status, location, rate, text);
}

} // namespace Orsk::Protocol::FileTransfer

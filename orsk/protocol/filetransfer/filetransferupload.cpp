// An upload: the file's information, open, one read request at a time until the whole
// file has arrived, close.
#include <algorithm>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/filetransferrecords.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/stream/ioutput.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum IFileTransfer::EStatus;
using enum IFileTransfer::EProgressAnswer;

CFileTransfer::ERequestResult CFileTransfer::Upload(const SFileLocation& location, CFile& target, Stream::IOutput& output)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    // Tested before a record is made. With a block size of 0 each read would ask for nothing, its
    // empty answer would be accepted, and the upload would never advance.
    const uint32_t blockSize = BlockSizeForOpenPartition();
    if (blockSize == 0)
        return RESULT_BLOCK_SIZE_ERROR;
    m_blockSize = blockSize;

    // The record must be filled before the query goes out, because OnUploadInfo takes the target
    // and the location from it.
    CUpload& upload = NewRecord(m_upload);
    upload.location = location;
    upload.output = &output;
    upload.target = &target;

    CQryFileInfo request(this);
    request.m_bank = location.bank;
    request.m_location = location.location;
    const ERequestResult result = SendRequest(request, STATE_UPLOAD_INFO);
    // A query that was not sent gets no reply to finish the upload, so the record is dropped here
    // and the caller learns of it from the result.
    if (result != RESULT_SENT)
        m_upload.reset();
    return result;
}

void CFileTransfer::OnUploadInfo(const CRpyFileInfo& reply)
{
    if (reply.m_status != STATUS_SUCCESS) {
        // The state is set before FinishUpload because that calls the listener, which may delete
        // the client; nothing may touch a member afterwards.
        m_state = STATE_FAILED;
        FinishUpload(STATUS_FAILED, StatusFailure("The instrument could not describe the file", reply.m_status));
        return;
    }
    CUpload& upload = *m_upload;
    // Filled before OnUploadStarted, so the listener finds the file's details in the target by
    // then.
    FillFromFileInfo(*upload.target, reply);
    m_listener->OnUploadStarted();
    upload.total = reply.m_size;
    upload.done = 0;
    CReqFileOpen request(this);
    request.m_bank = upload.location.bank;
    request.m_location = upload.location.location;
    if (!SendNext(request, STATE_UPLOAD_OPEN)) {
        m_state = STATE_FAILED;
        FinishUpload(STATUS_FAILED, kSendFailed);
    }
}

void CFileTransfer::OnMessage(CAckFileOpen& reply)
{
    if (!Expect(reply))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        m_state = STATE_FAILED;
        FinishUpload(STATUS_FAILED, StatusFailure("The instrument could not open the file", reply.m_status));
        return;
    }
    // The clock starts once the file is open, so the information and open exchanges do not lower
    // the rate.
    m_upload->Start(Now());
    // An empty file takes this path too: one read of 0 bytes, an empty answer, 100 percent, then
    // the close.
    SendNextRead();
}

void CFileTransfer::SendNextRead()
{
    CUpload& upload = *m_upload;
    // With 1000 bytes and blocks of 512 the reads are 512 at offset 0 and 488 at 512. The
    // subtraction cannot wrap, since OnMessage accepts no block longer than requested.
    upload.requested = std::min(upload.total - upload.done, m_blockSize);
    CReqFileRead request(this);
    request.m_bank = upload.location.bank;
    request.m_location = upload.location.location;
    request.m_offset = upload.done;
    request.m_length = upload.requested;
    if (!SendNext(request, STATE_UPLOAD_READ)) {
        m_state = STATE_FAILED;
        FinishUpload(STATUS_FAILED, kSendFailed);
    }
}

void CFileTransfer::OnMessage(CAckFileRead& reply)
{
    // A block before the one asked for came again: a duplicate of an answer already taken.
    const bool earlier = m_upload && reply.m_status == STATUS_SUCCESS && reply.m_offset < m_upload->done;
    // With 1024 bytes done, a block at offset 512 is such a duplicate. Expect drops it and leaves
    // the reply timer running for the block still owed.
    if (!Expect(reply, !earlier))
        return;
    CUpload& upload = *m_upload;
    if (reply.m_status != STATUS_SUCCESS) {
        m_state = STATE_FAILED;
        FinishUpload(STATUS_FAILED, StatusFailure("The instrument could not read the file", reply.m_status));
        return;
    }
    // The block must be the one asked for: at the offset reached, never longer, and empty
    // only when nothing was asked. Anything else would loop for ever or overshoot the file.
    const bool asked = reply.m_offset == upload.done && reply.m_length <= upload.requested &&
                       (reply.m_length > 0 || upload.requested == 0);
    // A shorter block is fine: if 512 bytes were asked for and 300 came, the next read starts 300
    // further on.
    if (!asked) {
        m_state = STATE_FAILED;
        FinishUpload(STATUS_FAILED, wxString::Format("The instrument sent %u bytes at offset %u for %u bytes at offset %u",
                                         reply.m_length, reply.m_offset, upload.requested, upload.done));
        return;
    }
    // Counted before the listener is asked, so the percentage already includes this block although
    // it is not yet written.
    upload.done += reply.m_length;
    upload.UpdateRate(Now());
    const IFileTransfer::EProgressAnswer answer = m_listener->OnUploadProgress(upload.Percent(), upload.GetRate());
    if (m_state != STATE_UPLOAD_READ || !m_upload)
        return;  // the listener ended the upload meanwhile
    if (answer == PROGRESS_CANCEL) {
        Cancel();  // the block just received is not written
        return;
    }
    // A length of 0 gets this far only for an empty file.
    if (reply.m_length > 0) {
        upload.output->Write(reply.m_data, reply.m_length);
        // A short write would leave a gap in the output, so it ends the upload rather than letting
        // the next block follow.
        if (upload.output->LastWrite() != reply.m_length) {
            m_state = STATE_FAILED;
            FinishUpload(STATUS_FAILED, "Unable to write to stream");
            return;
        }
    }
    if (upload.done < upload.total)
        SendNextRead();
    else
        SendUploadClose(STATE_UPLOAD_CLOSE);
}

// The state passed in decides how OnUploadClosed reports the end: STATE_UPLOAD_CANCEL_CLOSE makes
// it a cancelled upload.
void CFileTransfer::SendUploadClose(EState state)
{
    CReqFileClose request(this);
    request.m_bank = m_upload->location.bank;
    request.m_location = m_upload->location.location;
    if (!SendNext(request, state)) {
        m_state = STATE_FAILED;
        FinishUpload(STATUS_FAILED, kSendFailed);
    }
}

void CFileTransfer::OnUploadClosed(const CAckFileClose& reply)
{
    const bool closed = reply.m_status == STATUS_SUCCESS;
    // Must be read before the next line overwrites the state. A cancel whose close succeeds also
    // leaves the client idle, ready for the next request.
    const bool cancelled = m_state == STATE_UPLOAD_CANCEL_CLOSE;
    m_state = closed ? STATE_IDLE : STATE_FAILED;
    if (closed)
        FinishUpload(cancelled ? STATUS_CANCELLED : STATUS_DONE, cancelled ? "Upload was cancelled" : kSuccess);
    else
        FinishUpload(STATUS_FAILED, StatusFailure(cancelled ? "The instrument could not close the file after the cancel"
                                                : "The instrument could not close the file",
                                      reply.m_status));
}

void CFileTransfer::FinishUpload(IFileTransfer::EStatus status, const wxString& text)
{
    // Location and rate are copied out because the reset destroys the record. It is gone before
    // the callback, which comes last because the listener may delete the client. An upload of
    // three seconds or less reports kUnknownRate.
    const SFileLocation location = m_upload->location;
    const double rate = m_upload->GetRate();
    m_upload.reset();
    m_listener->OnUploadCompleted(status, location, rate, text);
}

} // namespace Orsk::Protocol::FileTransfer

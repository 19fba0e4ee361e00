// A download: create the file, send its blocks back to back as fast as the port takes
// them, wait for the instrument's one acknowledgement, close. A cancelled or failed
// download closes and deletes the partial file, so nothing half-written stays behind.
#include <algorithm>

#include <wx/datetime.h>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/filetransferrecords.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/stream/iinput.h"
#include "tavik/bitstreamo.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum IFileTransfer::EStatus;
using enum IFileTransfer::EProgressAnswer;

namespace {

constexpr uint32_t kNoTime = 0xFFFFFFFF;

// Whole seconds since 1970; none for an unset time, one before 1970 or one a signed
// 32-bit count cannot hold.
uint32_t TimeForWire(const wxDateTime& time)
{
    if (!time.IsValid())
        return kNoTime;
    const wxLongLong milliseconds = time.GetValue();
    if (milliseconds < 0)
        return kNoTime;
    const wxLongLong seconds = milliseconds / 1000;
    return seconds >= 2147483647 ? kNoTime : static_cast<uint32_t>(seconds.GetValue());
}

// After a cancelled or failed write, a close that finds the file incomplete has closed it.
bool ClosedAnyway(int32_t status) { return status == STATUS_SUCCESS || status == STATUS_FILE_INCOMPLETE; }

} // namespace

CFileTransfer::ERequestResult CFileTransfer::Download(const CFile& file, Stream::IInput& input)
{
    if (const ERequestResult refused = AdmitOpen(file.GetPartition()))
        return refused;
    const uint32_t blockSize = BlockSizeForOpenPartition();
    if (blockSize == 0)
        return RESULT_BLOCK_SIZE_ERROR;
    m_blockSize = blockSize;
    m_lastWriteSequence = -1;
    m_listener->OnDownloadStarted();

    CDownload& download = NewRecord(m_download);
    download.location = file.GetFileLocation();
    download.total = static_cast<uint32_t>(file.GetSize());
    download.input = &input;

    CReqFileCreate request(this);
    request.m_bank = file.GetBank();
    request.m_location = file.GetLocation();
    request.m_size = download.total;
    request.m_typeCode = static_cast<uint32_t>(file.GetType().ToInt());
    request.m_time = TimeForWire(file.GetTime());
    request.m_category = file.GetCategory();
    ToNameField(request.m_name, file.GetName());
    const ERequestResult result = SendRequest(request, STATE_DOWNLOAD_CREATE);
    if (result != RESULT_SENT)
        m_download.reset();
    return result;
}

void CFileTransfer::OnMessage(CAckFileCreate& reply)
{
    if (!Expect(reply))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        m_state = STATE_FAILED;
        FinishDownload(STATUS_FAILED, StatusFailure("The instrument could not create the file", reply.m_status));
        return;
    }
    // The instrument may place the file elsewhere; everything after this goes there.
    const SFileLocation actual = InOpenPartition(reply.m_bank, reply.m_location);
    const SFileLocation requested = m_download->location;
    m_download->location = actual;
    if (actual != requested)
        m_listener->OnFileCreated(requested, actual);
    m_download->done = 0;
    m_download->Start(Now());
    // A cancel given while the file was being created stops it before its first byte: the
    // empty file is closed and deleted.
    const IFileTransfer::EProgressAnswer answer = m_listener->OnDownloadProgress(0, m_download->GetRate());
    if (m_state != STATE_DOWNLOAD_CREATE || !m_download)
        return;  // the listener ended the download meanwhile
    if (answer == PROGRESS_CANCEL) {
        SendDownloadClose(STATE_DOWNLOAD_CANCEL_CLOSE);
        return;
    }
    if (m_download->total > 0) {
        // One acknowledgement answers all the blocks, or the first one refused.
        m_state = STATE_DOWNLOAD_WRITE;
        m_replyOwed = true;
        SendNextWrite();
    } else {
        m_download->UpdateRate(Now());
        SendDownloadClose(STATE_DOWNLOAD_CLOSE);
    }
}

// No reply timer runs while blocks are on their way; the port's send completion paces
// the next block.
void CFileTransfer::SendNextWrite()
{
    CDownload& download = *m_download;
    const uint32_t length = std::min(download.total - download.sent, m_blockSize);
    download.input->Read(m_block.data(), length);
    if (download.input->LastRead() != length) {
        CloseAfterWriteFailure("Read from stream failed");
        return;
    }
    CReqFileWrite request(this);
    request.m_bank = download.location.bank;
    request.m_location = download.location.location;
    request.m_offset = download.sent;
    request.m_length = length;
    request.m_data = m_block.data();
    Tavik::CBitStreamO stream(Tavik::SBuffer{m_transmit.data(), m_transmit.size()});
    request.Write(stream);
    const int32_t sequence = stream.IsOverflow() ? -1 : Send(stream);
    if (sequence < 0) {
        CloseAfterWriteFailure(kSendFailed);
        return;
    }
    download.lastLength = length;
    download.sent += length;
    m_lastWriteSequence = sequence;
}

void CFileTransfer::OnSendComplete(uint32_t sequence)
{
    if (m_state != STATE_DOWNLOAD_WRITE || m_lastWriteSequence < 0 ||
        sequence != static_cast<uint32_t>(m_lastWriteSequence))
        return;
    m_lastWriteSequence = -1;
    CDownload& download = *m_download;
    download.done += download.lastLength;
    download.UpdateRate(Now());
    const IFileTransfer::EProgressAnswer answer =
        m_listener->OnDownloadProgress(download.Percent(), download.GetRate());
    if (m_state != STATE_DOWNLOAD_WRITE || !m_download)
        return;  // the listener ended the download meanwhile
    if (answer == PROGRESS_CANCEL) {
        Cancel();
    } else if (download.sent < download.total) {
        SendNextWrite();
    } else {
        // The whole file is on its way: the instrument's acknowledgement must come in time,
        // or a lost one would leave the download waiting for ever.
        StartTimeout(kReplyTimeoutMs);
    }
}

void CFileTransfer::OnMessage(CAckFileWrite& reply)
{
    // After a cancel or a failure closed the file while blocks were still on their way, the
    // instrument's answer to them is dropped here.
    if (!Expect(reply))
        return;
    CDownload& download = *m_download;
    if (reply.m_status != STATUS_SUCCESS) {
        CloseAfterWriteFailure(StatusFailure("The instrument could not write the file", reply.m_status));
        return;
    }
    // The file is whole only once every block went out; an earlier acknowledgement would
    // close a truncated file as if it were complete.
    if (download.sent < download.total) {
        CloseAfterWriteFailure(wxString::Format("The instrument confirmed the file after %u of %u bytes", download.sent,
                                                download.total));
        return;
    }
    download.UpdateRate(Now());
    SendDownloadClose(STATE_DOWNLOAD_CLOSE);
}

// Whatever broke the writing, the partial file is closed and deleted before the failure
// is reported.
void CFileTransfer::CloseAfterWriteFailure(const wxString& text)
{
    m_writeError = text;
    SendDownloadClose(STATE_DOWNLOAD_FAILED_CLOSE);
}

void CFileTransfer::SendDownloadClose(EState state)
{
    CReqFileClose request(this);
    request.m_bank = m_download->location.bank;
    request.m_location = m_download->location.location;
    if (SendNext(request, state))
        return;
    m_state = STATE_FAILED;
    FinishDownload(STATUS_FAILED, state == STATE_DOWNLOAD_FAILED_CLOSE ? m_writeError : wxString(kSendFailed));
}

void CFileTransfer::SendDownloadDelete(EState state)
{
    CReqFileDelete request(this);
    request.m_bank = m_download->location.bank;
    request.m_location = m_download->location.location;
    if (SendNext(request, state))
        return;
    m_state = STATE_FAILED;
    FinishDownload(STATUS_FAILED, state == STATE_DOWNLOAD_FAILED_DELETE ? m_writeError : wxString(kSendFailed));
}

void CFileTransfer::OnMessage(CAckFileClose& reply)
{
    if (!Expect(reply))
        return;
    if (m_state == STATE_UPLOAD_CLOSE || m_state == STATE_UPLOAD_CANCEL_CLOSE)
        OnUploadClosed(reply);
    else
        OnDownloadClosed(reply);
}

void CFileTransfer::OnDownloadClosed(const CAckFileClose& reply)
{
    switch (m_state) {
    case STATE_DOWNLOAD_CLOSE:
        if (reply.m_status == STATUS_SUCCESS) {
            m_state = STATE_IDLE;
            FinishDownload(STATUS_DONE, kSuccess);
        } else {
            m_state = STATE_FAILED;
            FinishDownload(STATUS_FAILED, StatusFailure("The instrument could not close the file", reply.m_status));
        }
        return;
    case STATE_DOWNLOAD_CANCEL_CLOSE:
        if (ClosedAnyway(reply.m_status)) {
            SendDownloadDelete(STATE_DOWNLOAD_CANCEL_DELETE);
        } else {
            m_state = STATE_FAILED;
            FinishDownload(STATUS_FAILED, StatusFailure("The instrument could not close the cancelled file", reply.m_status));
        }
        return;
    default:
        if (ClosedAnyway(reply.m_status)) {
            SendDownloadDelete(STATE_DOWNLOAD_FAILED_DELETE);
        } else {
            m_state = STATE_FAILED;
            FinishDownload(STATUS_FAILED, m_writeError);
        }
        return;
    }
}

void CFileTransfer::OnDownloadDeleted(const CAckFileDelete& reply)
{
    if (m_state == STATE_DOWNLOAD_CANCEL_DELETE &&
        (reply.m_status == STATUS_SUCCESS || reply.m_status == STATUS_NOT_FOUND)) {
        m_state = STATE_IDLE;
        FinishDownload(STATUS_CANCELLED, "Download cancelled");
    } else if (m_state == STATE_DOWNLOAD_CANCEL_DELETE) {
        m_state = STATE_FAILED;
        FinishDownload(STATUS_FAILED, StatusFailure("The instrument could not delete the cancelled file", reply.m_status));
    } else {
        // After a failed write the listener learns why the writing failed, whatever the
        // delete answered.
        m_state = STATE_FAILED;
        FinishDownload(STATUS_FAILED, m_writeError);
    }
}

void CFileTransfer::FinishDownload(IFileTransfer::EStatus status, const wxString& text)
{
    const wxString message = text;
    const SFileLocation location = m_download->location;
    const double rate = m_download->GetRate();
    m_download.reset();
    m_listener->OnDownloadCompleted(status, location, rate, message);
}

} // namespace Orsk::Protocol::FileTransfer

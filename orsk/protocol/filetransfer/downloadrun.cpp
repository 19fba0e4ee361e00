#include "orsk/protocol/filetransfer/downloadrun.h"

#include <algorithm>

#include <wx/datetime.h>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/partitiontable.h"
#include "orsk/stream/iinput.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum IFileTransfer::EStatus;
using enum Orsk::Progress::EProgressAnswer;
using enum IRequestHost::EState;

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

CDownloadRun::ERequestResult CDownloadRun::Start(const CFile& file, Stream::IInput& input, uint32_t blockSize)
{
    m_blockSize = blockSize;
    if (m_block.size() < blockSize)
        m_block.resize(blockSize);
    m_lastWriteSequence = -1;
    m_listener.OnDownloadStarted();

    m_record = std::make_unique<CDownload>();
    CDownload& download = *m_record;
    download.location = file.GetFileLocation();
    download.total = static_cast<uint32_t>(file.GetSize());
    download.input = &input;

    CReqFileCreate request(m_endpoint.GetEndpoint());
    request.m_bank = file.GetBank();
    request.m_location = file.GetLocation();
    request.m_size = download.total;
    request.m_typeCode = static_cast<uint32_t>(file.GetType().ToInt());
    request.m_time = TimeForWire(file.GetTime());
    request.m_category = file.GetCategory();
    ToNameField(request.m_name, file.GetName());
    const ERequestResult result = m_endpoint.SendRequest(request, STATE_DOWNLOAD_CREATE);
    if (result != IFileTransferClient::RESULT_SENT)
        m_record.reset();
    return result;
}

void CDownloadRun::OnReply(CAckFileCreate& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, StatusFailure("The instrument could not create the file", reply.m_status));
        return;
    }
    // The instrument may place the file elsewhere; everything after this goes there.
    const SFileLocation actual = m_endpoint.Partitions().InOpen(reply.m_bank, reply.m_location);
    const SFileLocation requested = m_record->location;
    m_record->location = actual;
    if (actual != requested)
        m_listener.OnFileCreated(requested, actual);
    m_record->done = 0;
    m_record->Start(m_endpoint.Now());
    // A cancel given while the file was being created stops it before its first byte: the
    // empty file is closed and deleted.
    const IFileTransfer::EProgressAnswer answer = m_listener.OnDownloadProgress(0, m_record->GetRate());
    if (m_endpoint.GetState() != STATE_DOWNLOAD_CREATE || !m_record)
        return;  // the listener ended the download meanwhile
    if (answer == PROGRESS_CANCEL) {
        SendClose(STATE_DOWNLOAD_CANCEL_CLOSE);
        return;
    }
    if (m_record->total > 0) {
        // One acknowledgement answers all the blocks, or the first one refused.
        m_endpoint.SetState(STATE_DOWNLOAD_WRITE);
        m_endpoint.AwaitReply();
        SendNextWrite();
    } else {
        m_record->UpdateRate(m_endpoint.Now());
        SendClose(STATE_DOWNLOAD_CLOSE);
    }
}

// No reply timer runs while blocks are on their way; the port's send completion paces
// the next block.
void CDownloadRun::SendNextWrite()
{
    CDownload& download = *m_record;
    const uint32_t length = std::min(download.total - download.sent, m_blockSize);
    download.input->Read(m_block.data(), length);
    if (download.input->LastRead() != length) {
        CloseAfterWriteFailure("Read from stream failed");
        return;
    }
    CReqFileWrite request(m_endpoint.GetEndpoint());
    request.m_bank = download.location.bank;
    request.m_location = download.location.location;
    request.m_offset = download.sent;
    request.m_length = length;
    request.m_data = m_block.data();
    const int32_t sequence = m_endpoint.SendFrame(request);
    if (sequence < 0) {
        if (!m_endpoint.IsGone())
            CloseAfterWriteFailure(kSendFailed);
        return;
    }
    download.lastLength = length;
    download.sent += length;
    m_lastWriteSequence = sequence;
}

void CDownloadRun::OnSendComplete(uint32_t sequence)
{
    if (m_endpoint.GetState() != STATE_DOWNLOAD_WRITE || m_lastWriteSequence < 0 ||
        sequence != static_cast<uint32_t>(m_lastWriteSequence))
        return;
    m_lastWriteSequence = -1;
    CDownload& download = *m_record;
    download.done += download.lastLength;
    download.UpdateRate(m_endpoint.Now());
    const IFileTransfer::EProgressAnswer answer =
        m_listener.OnDownloadProgress(download.Percent(), download.GetRate());
    if (m_endpoint.GetState() != STATE_DOWNLOAD_WRITE || !m_record)
        return;  // the listener ended the download meanwhile
    if (answer == PROGRESS_CANCEL) {
        SendClose(STATE_DOWNLOAD_CANCEL_CLOSE);
    } else if (download.sent < download.total) {
        SendNextWrite();
    } else {
        // The whole file is on its way: the instrument's acknowledgement must come in time,
        // or a lost one would leave the download waiting for ever.
        m_endpoint.StartReplyTimer();
    }
}

void CDownloadRun::OnReply(CAckFileWrite& reply)
{
    // After a cancel or a failure closed the file while blocks were still on their way, the
    // instrument's answer to them is dropped here.
    if (!m_endpoint.Expect(reply))
        return;
    CDownload& download = *m_record;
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
    download.UpdateRate(m_endpoint.Now());
    SendClose(STATE_DOWNLOAD_CLOSE);
}

// Whatever broke the writing, the partial file is closed and deleted before the failure
// is reported.
void CDownloadRun::CloseAfterWriteFailure(const wxString& text)
{
    m_writeError = text;
    SendClose(STATE_DOWNLOAD_FAILED_CLOSE);
}

void CDownloadRun::SendClose(IRequestHost::EState state)
{
    SendAboutFile<CReqFileClose>(state, STATE_DOWNLOAD_FAILED_CLOSE);
}

void CDownloadRun::SendDelete(IRequestHost::EState state)
{
    SendAboutFile<CReqFileDelete>(state, STATE_DOWNLOAD_FAILED_DELETE);
}

// A request about the file being written; when it cannot be sent the run ends, saying the
// write's own error where the request was the way out of that error.
template <class TRequest>
void CDownloadRun::SendAboutFile(IRequestHost::EState state, IRequestHost::EState afterWriteError)
{
    TRequest request(m_endpoint.GetEndpoint());
    request.m_bank = m_record->location.bank;
    request.m_location = m_record->location.location;
    if (m_endpoint.SendNext(request, state) || m_endpoint.IsGone())
        return;
    m_endpoint.SetState(STATE_FAILED);
    Finish(STATUS_FAILED, state == afterWriteError ? m_writeError : wxString(kSendFailed));
}

void CDownloadRun::OnClosed(const CAckFileClose& reply)
{
    switch (m_endpoint.GetState()) {
    case STATE_DOWNLOAD_CLOSE:
        if (reply.m_status == STATUS_SUCCESS) {
            m_endpoint.SetState(STATE_IDLE);
            Finish(STATUS_DONE, kSuccess);
        } else {
            m_endpoint.SetState(STATE_FAILED);
            Finish(STATUS_FAILED, StatusFailure("The instrument could not close the file", reply.m_status));
        }
        return;
    case STATE_DOWNLOAD_CANCEL_CLOSE:
        if (ClosedAnyway(reply.m_status)) {
            SendDelete(STATE_DOWNLOAD_CANCEL_DELETE);
        } else {
            m_endpoint.SetState(STATE_FAILED);
            Finish(STATUS_FAILED, StatusFailure("The instrument could not close the cancelled file", reply.m_status));
        }
        return;
    default:
        if (ClosedAnyway(reply.m_status)) {
            SendDelete(STATE_DOWNLOAD_FAILED_DELETE);
        } else {
            m_endpoint.SetState(STATE_FAILED);
            Finish(STATUS_FAILED, m_writeError);
        }
        return;
    }
}

void CDownloadRun::OnDeleted(const CAckFileDelete& reply)
{
    if (m_endpoint.GetState() == STATE_DOWNLOAD_CANCEL_DELETE &&
        (reply.m_status == STATUS_SUCCESS || reply.m_status == STATUS_NOT_FOUND)) {
        m_endpoint.SetState(STATE_IDLE);
        Finish(STATUS_CANCELLED, "Download cancelled");
    } else if (m_endpoint.GetState() == STATE_DOWNLOAD_CANCEL_DELETE) {
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, StatusFailure("The instrument could not delete the cancelled file", reply.m_status));
    } else {
        // After a failed write the listener learns why the writing failed, whatever the
        // delete answered.
        m_endpoint.SetState(STATE_FAILED);
        Finish(STATUS_FAILED, m_writeError);
    }
}

void CDownloadRun::Finish(IFileTransfer::EStatus status, const wxString& text)
{
    const wxString message = text;
    const SFileLocation location = m_record->location;
    const double rate = m_record->GetRate();
    m_record.reset();
    m_listener.OnDownloadCompleted(status, location, rate, message);
}

void CDownloadRun::Drop()
{
    m_record.reset();
    m_lastWriteSequence = -1;
}

} // namespace Orsk::Protocol::FileTransfer

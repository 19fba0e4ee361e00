/*
 * Turns the client's asynchronous file transfers into calls that return when the transfer is over.
 * Each request is started on m_client, then the event loop is pumped while the client reports back
 * through the callbacks at the end, which store what they get in members. The waiting method then
 * reads those members or the client's state. One request runs at a time, as they share m_outcome.
 */
#include "tests/support/filetransferdriver.h"

#include <wx/thread.h>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/support/eventpump.h"
#include "tests/support/memorystreams.h"

namespace Sorvel::Test {

using Orsk::Protocol::FileTransfer::CFile;

CFileTransferDriver::CFileTransferDriver(Tavik::Port::CPortBase* port, int version) : m_client(port, this)
{
    m_client.SetProtocolVersion(version);
}

// Waits for idle alone: a failed or disconnected client uses up the whole limit, unlike in Await.
bool CFileTransferDriver::AwaitIdle(int limitMs)
{
    return PumpUntil([&] { return m_client.GetState() == CFileTransfer::STATE_IDLE; }, limitMs);
}

bool CFileTransferDriver::Await(int limitMs)
{
    // Errors kept from earlier requests must not end this wait, so only a growing count does.
    const size_t errors = m_errors.size();
    return PumpUntil(
        [&] {
            const int state = m_client.GetState();
            return state == CFileTransfer::STATE_IDLE || state == CFileTransfer::STATE_FAILED ||
                   state == CFileTransfer::STATE_DISCONNECTED || m_errors.size() > errors;
        },
        limitMs);
}

// The request has already been made when its result arrives here as an argument. Await is also
// true for a failure or an error, hence the second look at the state.
bool CFileTransferDriver::Run(CFileTransfer::ERequestResult requestResult, int limitMs)
{
    return requestResult == CFileTransfer::RESULT_SENT && Await(limitMs) &&
           m_client.GetState() == CFileTransfer::STATE_IDLE;
}

std::vector<wxString> CFileTransferDriver::ListPartitions()
{
    std::vector<wxString> names;
    // The list is queried only once the reset has ended in idle; the query's callback sets
    // m_listed.
    if (!Run(m_client.Reset()) || !Run(m_client.QueryPartitionList()))
        return names;
    for (uint32_t i = 0; i < m_listed; ++i)
        names.push_back(m_client.GetPartitionInfo(static_cast<int>(i)).name);
    return names;
}

CFileTransferDriver::SOutcome CFileTransferDriver::Download(const SFileLocation& location, const Bytes& data,
                                                            const std::string& name, int limitMs)
{
    // The stream lives on this stack frame, which lasts until the overload below has finished
    // waiting.
    CMemoryInput input(data);
    return Download(location, input, data.size(), name, limitMs);
}

CFileTransferDriver::SOutcome CFileTransferDriver::Download(const SFileLocation& location, Orsk::Stream::IInput& input,
                                                            size_t size, const std::string& name, int limitMs)
{
    CFile file(location);
    file.SetName(name);
    file.SetSize(static_cast<int32_t>(size));
    file.SetType(Orsk::FileStream::STypeCode(m_downloadKind.c_str()));
    // Cleared before the request, so that a refused or unfinished one returns a default outcome
    // and not that of the transfer before.
    m_outcome = {};
    if (m_client.Download(file, input) == CFileTransfer::RESULT_SENT)
        Await(limitMs);
    return m_outcome;
}

CFileTransferDriver::SOutcome CFileTransferDriver::Upload(const SFileLocation& location, Bytes& bytes, int limitMs)
{
    CMemoryOutput output;
    const SOutcome outcome = Upload(location, output, limitMs);
    // Replaces the caller's bytes whatever the outcome, so after a failure they hold just what had
    // arrived.
    bytes = std::move(output.m_bytes);
    return outcome;
}

CFileTransferDriver::SOutcome CFileTransferDriver::Upload(const SFileLocation& location, Orsk::Stream::IOutput& output,
                                                          int limitMs)
{
    CFile target;
    m_outcome = {};
    if (m_client.Upload(location, target, output) == CFileTransfer::RESULT_SENT)
        Await(limitMs);
    return m_outcome;
}

// Makes the driver usable after a failed transfer. The last outcome, m_disconnected and
// m_onGuiThread stay as they are.
void CFileTransferDriver::Recover()
{
    m_client.ResetState();
    m_errors.clear();
    m_errorDetails.clear();
    m_deviceGone = false;
}

void CFileTransferDriver::OnDownloadCompleted(EStatus status, const SFileLocation& location, double, const wxString& text)
{
    Keep(status, location, text);
}

void CFileTransferDriver::OnUploadCompleted(EStatus status, const SFileLocation& location, double, const wxString& text)
{
    Keep(status, location, text);
}

// Keeps the count alone; ListPartitions fetches the entries from the client afterwards.
void CFileTransferDriver::OnPartitionListCompleted(EStatus, const Orsk::Protocol::FileTransfer::SPartitionInfo*,
                                                   uint32_t count, const wxString&)
{
    NoteThread();
    m_listed = count;
}

void CFileTransferDriver::OnProtocolError(const wxString& text, const wxString& detail)
{
    NoteThread();
    m_errors.push_back(text);
    m_errorDetails.push_back(detail);
}

void CFileTransferDriver::OnDeviceGone()
{
    NoteThread();
    m_deviceGone = true;
}

void CFileTransferDriver::OnConnected()
{
    NoteThread();
    m_disconnected = false;
}

void CFileTransferDriver::OnDisconnected()
{
    NoteThread();
    m_disconnected = true;
}

void CFileTransferDriver::Keep(EStatus status, const SFileLocation& location, const wxString& text)
{
    NoteThread();
    m_outcome = {status, location, text};
}

// One callback off the main thread turns the flag false, and later callbacks cannot turn it back.
void CFileTransferDriver::NoteThread() { m_onGuiThread = m_onGuiThread && wxThread::IsMain(); }

} // namespace Sorvel::Test

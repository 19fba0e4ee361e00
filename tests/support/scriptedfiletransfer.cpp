/*
 * Stands in for a file transfer client: requests are checked, recorded and left waiting, and the
 * test then plays back the answers by hand. A request passes an Admit check and Send, which
 * appends it to m_requests and moves the state from idle to waiting. A playback method first
 * checks through Awaiting that the last request is of a fitting kind, then settles the state,
 * mostly through Conclude, and calls the listener. One request can wait at a time. After a failure
 * further requests are answered busy until ResetState or Connect makes the client idle again.
 */
#include "tests/support/scriptedfiletransfer.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "orsk/stream/ioutput.h"

namespace Sorvel::Test {

namespace {

// Bounds the partition numbers Begin accepts (0 to 31) and sizes the record array
// CompletePartitionList hands to the listener.
constexpr int kPartitionCount = 32;

// These words open the log lines of Describe and, through Complete, the default result texts such
// as "Delete cancelled", so changing one changes both.
const char* Name(CScriptedFileTransfer::ERequest kind)
{
    using S = CScriptedFileTransfer;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a kind added without a name.
    switch (kind) {
    case S::REQ_RESET: return "Reset";
    case S::REQ_CONTENT_VERSION: return "QueryContentVersion";
    case S::REQ_BEGIN: return "Begin";
    case S::REQ_END: return "End";
    case S::REQ_INVALIDATE_ENABLE: return "InvalidateEnable";
    case S::REQ_PARTITION_LIST: return "QueryPartitionList";
    case S::REQ_PARTITION_STATE: return "QueryPartitionState";
    case S::REQ_PARTITION_STATE_AND_FILES: return "QueryPartitionStateAndFileList";
    case S::REQ_FILE_INFO: return "GetFileInfo";
    case S::REQ_GET_DEPENDENCY: return "GetDependency";
    case S::REQ_DOWNLOAD: return "Download";
    case S::REQ_UPLOAD: return "Upload";
    case S::REQ_ERASE_BLOCK: return "EraseBlock";
    case S::REQ_ERASE_ALL: return "EraseAll";
    case S::REQ_AWAIT_ERASE: return "AwaitErase";
    case S::REQ_DELETE: return "Delete";
    case S::REQ_COPY: return "Copy";
    case S::REQ_MOVE: return "Move";
    case S::REQ_SWAP: return "Swap";
    case S::REQ_RENAME: return "Rename";
    case S::REQ_CONVERT: return "Convert";
    case S::REQ_SET_DEPENDENCY: return "SetDependency";
    case S::REQ_SET_FOCUS: return "SetFocus";
    case S::REQ_GET_FOCUS: return "GetFocus";
    case S::REQ_SET_CATEGORY: return "SetCategory";
    }
    return "?";
}

// Gives partition, bank and location in that order: partition 1, bank 0, location 5 reads "1/0/5".
std::string WhereText(const CScriptedFileTransfer::SFileLocation& location)
{
    return std::to_string(location.partition) + "/" + std::to_string(location.bank) + "/" +
           std::to_string(location.location);
}

// Fills in what requests have in common; callers add the fields of their own kind afterwards.
// Requests that concern no partition pass -1.
CScriptedFileTransfer::SRequest Make(CScriptedFileTransfer::ERequest kind, int partition,
                                     const CScriptedFileTransfer::SFileLocation& location = {})
{
    CScriptedFileTransfer::SRequest request;
    request.kind = kind;
    request.partition = partition;
    request.location = location;
    return request;
}

} // namespace

// Builds one log line: the name of the kind, then just the fields that matter for it. A copy reads
// "Copy 1/0/5 1/0/6", and switching invalidation on for partition 0 reads "InvalidateEnable 0 on".
std::string CScriptedFileTransfer::SRequest::Describe() const
{
    std::string text = Name(kind);
    switch (kind) {
    case REQ_RESET:
    case REQ_CONTENT_VERSION:
    case REQ_PARTITION_LIST: break;
    case REQ_BEGIN:
    case REQ_END:
    case REQ_PARTITION_STATE:
    case REQ_PARTITION_STATE_AND_FILES:
    case REQ_ERASE_ALL:
    case REQ_GET_FOCUS: text += " " + std::to_string(partition); break;
    case REQ_INVALIDATE_ENABLE: text += " " + std::to_string(partition) + (enable ? " on" : " off"); break;
    case REQ_ERASE_BLOCK: text += " " + std::to_string(partition) + " " + std::to_string(blocks); break;
    case REQ_DOWNLOAD:
    case REQ_RENAME: text += " " + WhereText(location) + " " + name.ToStdString(); break;
    case REQ_COPY:
    case REQ_MOVE:
    case REQ_SWAP: text += " " + WhereText(location) + " " + WhereText(second); break;
    // Logs how many dependencies were sent, not which; a test that cares about the entries has to
    // look at the request itself.
    case REQ_SET_DEPENDENCY: text += " " + WhereText(location) + " " + std::to_string(dependencies.size()); break;
    case REQ_SET_CATEGORY: text += " " + WhereText(location) + " " + std::to_string(category); break;
    // Kinds without a case of their own, such as Upload, Delete and SetFocus, are described by
    // their location alone.
    default: text += " " + WhereText(location); break;
    }
    return text;
}

CScriptedFileTransfer::CScriptedFileTransfer(IFileTransfer& listener, int32_t version, bool connected)
    : m_listener(listener),
      m_version(version),
      m_state(connected ? STATE_IDLE : STATE_DISCONNECTED)
{
}

// The returned function keeps a reference to the caller's pointer, so that variable must outlive
// the function. Each call points it at the newest client, which the receiver of the unique_ptr
// owns: the pointer is good only as long as that owner keeps the client.
CScriptedFileTransfer::ClientFactory CScriptedFileTransfer::Factory(CScriptedFileTransfer*& made, int32_t version)
{
    return [&made, version](IFileTransfer& listener) -> std::unique_ptr<IFileTransferClient> {
        auto client = std::make_unique<CScriptedFileTransfer>(listener, version);
        made = client.get();
        return client;
    };
}

// For requests that need no open partition. Waiting, failed and disconnected all count as busy.
CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Admit() const { return m_state == STATE_IDLE ? RESULT_SENT : RESULT_BUSY; }

// Also wants the partition to be the open one. Busy is tested first, so a wrong partition on a
// busy client still gives RESULT_BUSY.
CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Admit(int partition) const
{
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    return partition == m_openPartition ? RESULT_SENT : RESULT_PARTITION_ERROR;
}

// Adds the demand that a partition is open at all. With none open m_openPartition is -1, so a
// request for partition -1 would match in Admit(partition); the check on the sign turns it into
// RESULT_PARTITION_ERROR.
CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::AdmitOpen(int partition) const
{
    // Works because RESULT_SENT converts to false and refusals to true; the checks throughout this
    // class rely on that.
    if (const ERequestResult refused = Admit(partition))
        return refused;
    return m_openPartition >= 0 ? RESULT_SENT : RESULT_PARTITION_ERROR;
}

// The one place where a request is recorded and the client starts to wait. A refused request
// leaves no trace in the log and no change of state.
CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Send(ERequestResult admitted, SRequest request)
{
    if (admitted)
        return admitted;
    // A refusal set up by the test is used up by the first request that would otherwise have been
    // sent. One that fails its admission check returns earlier and leaves the planned refusal for
    // the next.
    if (m_refuseNext) {
        return std::exchange(m_refuseNext, RESULT_SENT);
    }
    m_requests.push_back(std::move(request));
    m_state = STATE_WAITING;
    // What the previous request left behind must not leak into this one: an old cancel answer, the
    // mark that an upload started, or the place where an earlier download was created.
    m_cancelRequested = false;
    m_uploadStarted = false;
    m_created = SFileLocation();
    return RESULT_SENT;
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Reset() { return Send(Admit(), Make(REQ_RESET, -1)); }

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::QueryContentVersion() { return Send(Admit(), Make(REQ_CONTENT_VERSION, -1)); }

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Begin(int partition)
{
    // Begin needs no open partition, and beginning while another is open is admitted too. The
    // range check runs only on an idle client, so partition 32 gives RESULT_PARTITION_ERROR when
    // idle but RESULT_BUSY while a request waits.
    ERequestResult admitted = Admit();
    if (!admitted && (partition < 0 || partition >= kPartitionCount))
        admitted = RESULT_PARTITION_ERROR;
    return Send(admitted, Make(REQ_BEGIN, partition));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::End(int partition) { return Send(Admit(partition), Make(REQ_END, partition)); }

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::InvalidateEnable(int partition, bool enable)
{
    SRequest request = Make(REQ_INVALIDATE_ENABLE, partition);
    request.enable = enable;
    // Needs an idle client but not an open partition, unlike the requests that go through
    // AdmitOpen.
    return Send(Admit(), std::move(request));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::QueryPartitionList() { return Send(Admit(), Make(REQ_PARTITION_LIST, -1)); }

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::QueryPartitionState(int partition)
{
    return Send(AdmitOpen(partition), Make(REQ_PARTITION_STATE, partition));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::QueryPartitionStateAndFileList(int partition)
{
    return Send(AdmitOpen(partition), Make(REQ_PARTITION_STATE_AND_FILES, partition));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::GetFileInfo(const SFileLocation& location)
{
    return Send(AdmitOpen(location.partition), Make(REQ_FILE_INFO, location.partition, location));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::GetDependency(const SFileLocation& location)
{
    return Send(AdmitOpen(location.partition), Make(REQ_GET_DEPENDENCY, location.partition, location));
}

// Makes both refusal checks itself instead of leaving them to Send, because OnDownloadStarted may
// be reported only for a request that really goes out. EraseBlock, EraseAll, Delete and Convert
// follow the same pattern.
CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Download(const CFile& file, Orsk::Stream::IInput& input)
{
    const SFileLocation location = file.GetFileLocation();
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    if (m_refuseNext)
        return std::exchange(m_refuseNext, RESULT_SENT);
    SRequest request = Make(REQ_DOWNLOAD, location.partition, location);
    request.name = file.GetName();
    request.file = file;
    // Only the address is kept, so the stream must live for as long as anyone reads it through the
    // recorded request.
    request.input = &input;
    // Nothing can refuse any more at this point. The client is already waiting when the listener
    // hears of the start, so a request made from inside that callback is answered busy.
    Send(RESULT_SENT, std::move(request));
    m_listener.OnDownloadStarted();
    return RESULT_SENT;
}

// The target and the output are kept as pointers and filled later, by UploadStarted and
// CompleteUpload. Both objects must therefore outlive this call and stay valid until the upload
// has been played to its end.
CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Upload(const SFileLocation& location, CFile& target, Orsk::Stream::IOutput& output)
{
    SRequest request = Make(REQ_UPLOAD, location.partition, location);
    request.target = &target;
    request.output = &output;
    return Send(AdmitOpen(location.partition), std::move(request));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::EraseBlock(int partition, uint32_t blocks)
{
    if (const ERequestResult refused = AdmitOpen(partition))
        return refused;
    if (m_refuseNext)
        return std::exchange(m_refuseNext, RESULT_SENT);
    SRequest request = Make(REQ_ERASE_BLOCK, partition, SFileLocation(partition));
    request.blocks = blocks;
    Send(RESULT_SENT, std::move(request));
    m_listener.OnEraseStarted();
    // Only the later reports can cancel a clean: the real client does not read this answer.
    m_listener.OnEraseProgress(0, kUnknownRate);
    return RESULT_SENT;
}

// Reports the start but, unlike EraseBlock, no first progress; progress comes when the test plays
// EraseProgress.
CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::EraseAll(int partition)
{
    if (const ERequestResult refused = AdmitOpen(partition))
        return refused;
    if (m_refuseNext)
        return std::exchange(m_refuseNext, RESULT_SENT);
    Send(RESULT_SENT, Make(REQ_ERASE_ALL, partition, SFileLocation(partition)));
    m_listener.OnEraseStarted();
    return RESULT_SENT;
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::AwaitErase(int partition)
{
    // Asks for an idle client alone, so it can be sent for a partition that is not open.
    return Send(Admit(), Make(REQ_AWAIT_ERASE, partition, SFileLocation(partition)));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Delete(const SFileLocation& location)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    if (m_refuseNext)
        return std::exchange(m_refuseNext, RESULT_SENT);
    Send(RESULT_SENT, Make(REQ_DELETE, location.partition, location));
    m_listener.OnDeleteStarted();
    return RESULT_SENT;
}

// Only the source's partition is checked against the open one. The destination is recorded as
// given, and Complete passes it on to the listener as the place of the copy; Move works alike.
CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Copy(const SFileLocation& source, const SFileLocation& destination)
{
    SRequest request = Make(REQ_COPY, source.partition, source);
    request.second = destination;
    return Send(AdmitOpen(source.partition), std::move(request));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Move(const SFileLocation& source, const SFileLocation& destination)
{
    SRequest request = Make(REQ_MOVE, source.partition, source);
    request.second = destination;
    return Send(AdmitOpen(source.partition), std::move(request));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Swap(const SFileLocation& first, const SFileLocation& second)
{
    SRequest request = Make(REQ_SWAP, first.partition, first);
    request.second = second;
    return Send(AdmitOpen(first.partition), std::move(request));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Rename(const SFileLocation& location, const wxString& name)
{
    SRequest request = Make(REQ_RENAME, location.partition, location);
    request.name = name;
    return Send(AdmitOpen(location.partition), std::move(request));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::Convert(const SFileLocation& location)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    if (m_refuseNext)
        return std::exchange(m_refuseNext, RESULT_SENT);
    Send(RESULT_SENT, Make(REQ_CONVERT, location.partition, location));
    m_listener.OnConvertStarted();
    return RESULT_SENT;
}

// The request holds at most eight entries; more do not fit and are refused.
CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies)
{
    ERequestResult admitted = AdmitOpen(location.partition);
    // Eight entries pass and nine give RESULT_ERROR. A busy client or a wrong partition is
    // reported in preference to the size.
    if (!admitted && dependencies.size() > 8)
        admitted = RESULT_ERROR;
    SRequest request = Make(REQ_SET_DEPENDENCY, location.partition, location);
    request.dependencies = dependencies;
    return Send(admitted, std::move(request));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::SetFocus(const SFileLocation& location)
{
    return Send(AdmitOpen(location.partition), Make(REQ_SET_FOCUS, location.partition, location));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::GetFocus(int partition)
{
    return Send(AdmitOpen(partition), Make(REQ_GET_FOCUS, partition, SFileLocation(partition)));
}

CScriptedFileTransfer::ERequestResult CScriptedFileTransfer::SetCategory(const SFileLocation& location, int category)
{
    SRequest request = Make(REQ_SET_CATEGORY, location.partition, location);
    request.category = category;
    return Send(AdmitOpen(location.partition), std::move(request));
}

// Makes a failed client usable again and drops a waiting request without telling the listener;
// playing back its completion afterwards is a test failure. The open partition stays open. A
// disconnected client stays disconnected, as only Connect brings it back.
void CScriptedFileTransfer::ResetState()
{
    ++m_resetStateCount;
    m_cancelRequested = false;
    if (m_state != STATE_DISCONNECTED)
        m_state = STATE_IDLE;
}

// Returns the requests sent since the last call. The m_logged index moves on while the requests
// themselves stay in m_requests, so a second call straight after the first gives an empty list.
std::vector<std::string> CScriptedFileTransfer::TakeLog()
{
    std::vector<std::string> log;
    for (; m_logged < m_requests.size(); ++m_logged)
        log.push_back(m_requests[m_logged].Describe());
    return log;
}

// The guard in front of the playback methods that answer a request. A playback that does not fit
// marks the test as failed, naming what waits instead, and returns false so that the caller stops
// before it touches the listener. ADD_FAILURE does not end the test, which is why the result has
// to be checked.
bool CScriptedFileTransfer::Awaiting(std::initializer_list<ERequest> kinds, const char* playback) const
{
    // The state is tested first: waiting implies that Send has recorded a request, so back() is
    // never called on an empty list.
    if (m_state == STATE_WAITING && std::find(kinds.begin(), kinds.end(), m_requests.back().kind) != kinds.end())
        return true;
    ADD_FAILURE() << playback << " played back while "
                  << (m_state == STATE_WAITING ? m_requests.back().Describe() + " waits"
                                               : std::string("no request waits"));
    return false;
}

// Settles the state and picks the text for the listener. Success and cancellation make the client
// idle; any other status makes it failed. A text given by the test is used unchanged, otherwise
// one is made from the name, such as "Copy cancelled". Callers evaluate this before the listener
// is entered, often as an argument of the call itself, so a listener can send its next request
// from within the callback.
wxString CScriptedFileTransfer::Conclude(EStatus status, const wxString& text, const char* name)
{
    if (status == kSuccess) {
        m_state = STATE_IDLE;
        return text.empty() ? wxString(wxS("Success")) : text;
    }
    if (status == kCancelled) {
        m_state = STATE_IDLE;
        return text.empty() ? wxString::Format("%s cancelled", name) : text;
    }
    m_state = STATE_FAILED;
    return text.empty() ? wxString::Format("%s failed: Error (%d)", name, static_cast<int>(status)) : text;
}

// Answers the requests whose result is little more than a status and a text. Requests that return
// data, and the transfers and erases with their progress, have playback methods of their own.
bool CScriptedFileTransfer::Complete(EStatus status, const wxString& text)
{
    if (!Awaiting({REQ_BEGIN, REQ_END, REQ_INVALIDATE_ENABLE, REQ_RESET, REQ_DELETE, REQ_COPY, REQ_MOVE, REQ_SWAP,
                   REQ_RENAME, REQ_CONVERT, REQ_SET_DEPENDENCY, REQ_SET_FOCUS, REQ_SET_CATEGORY},
                  "Complete"))
        return false;
    // A copy, not a reference: the listener may send its next request from the callback, and the
    // growing vector could then move the element away.
    const SRequest request = m_requests.back();
    const char* name = Name(request.kind);
    switch (request.kind) {
    case REQ_BEGIN: {
        const wxString reported = Conclude(status, text, name);
        // Set before the listener is called, so that it can go straight on with requests on the
        // new partition. A failed Begin leaves no partition open, even if one was open before.
        m_openPartition = status == kSuccess ? request.partition : -1;
        // The real client reports its success text even when the instrument refused.
        m_listener.OnBeginSent(status == kSuccess ? kSuccess : kFailed, request.partition, text.empty() ? wxS("Success") : reported);
        break;
    }
    case REQ_END: {
        const wxString reported = Conclude(status, text, name);
        // The partition counts as closed whatever the status, so after a failed End a new Begin is
        // needed as well.
        m_openPartition = -1;
        m_listener.OnEndSent(status == kSuccess ? kSuccess : kFailed, request.partition, text.empty() ? wxS("Success") : reported);
        break;
    }
    case REQ_INVALIDATE_ENABLE:
        // A refusal does not fail the client.
        m_state = STATE_IDLE;
        m_listener.OnInvalidateEnable(status == kSuccess ? kSuccess : kFailed, request.partition);
        break;
    // From here on the status is passed through unchanged, so the listener can tell cancelled from
    // failed. Begin, End and InvalidateEnable report anything but success as failed.
    case REQ_RESET: m_listener.OnResetSent(status, Conclude(status, text, name)); break;
    case REQ_DELETE: m_listener.OnDeleteCompleted(status, Conclude(status, text, name)); break;
    case REQ_COPY: m_listener.OnCopyCompleted(status, request.second, Conclude(status, text, name)); break;
    case REQ_MOVE: m_listener.OnMoveCompleted(status, request.second, Conclude(status, text, name)); break;
    case REQ_SWAP: m_listener.OnSwapCompleted(status, Conclude(status, text, name)); break;
    case REQ_RENAME: m_listener.OnRenameCompleted(status, request.location, Conclude(status, text, name)); break;
    case REQ_CONVERT: m_listener.OnConvertCompleted(status, request.location, Conclude(status, text, name)); break;
    case REQ_SET_DEPENDENCY:
        m_listener.OnSetDependency(status, request.location, Conclude(status, text, name));
        break;
    case REQ_SET_FOCUS: m_listener.OnSetFocusCompleted(status, Conclude(status, text, name)); break;
    case REQ_SET_CATEGORY: m_listener.OnSetCategoryCompleted(status, Conclude(status, text, name)); break;
    default: break;
    }
    return true;
}

bool CScriptedFileTransfer::CompleteContentVersion(uint32_t version)
{
    if (!Awaiting({REQ_CONTENT_VERSION}, "CompleteContentVersion"))
        return false;
    m_state = STATE_IDLE;
    m_listener.OnContentVersion(version);
    return true;
}

bool CScriptedFileTransfer::CompletePartitionList(EStatus status, const std::vector<SPartitionInfo>& partitions)
{
    if (!Awaiting({REQ_PARTITION_LIST}, "CompletePartitionList"))
        return false;
    // The real client hands over its 32 records, of which the first count were listed.
    std::vector<SPartitionInfo> records(kPartitionCount);
    // Three partitions give a count of 3 and leave 29 default records behind them; of forty, the
    // first 32 are handed over. The array is local, so the pointer the listener gets is valid only
    // during the call.
    const size_t count = std::min(partitions.size(), records.size());
    std::copy_n(partitions.begin(), count, records.begin());
    const wxString text = Conclude(status, {}, "CRpyPartList");
    m_listener.OnPartitionListCompleted(status, records.data(), static_cast<uint32_t>(count), text);
    return true;
}

bool CScriptedFileTransfer::CompletePartitionState(EStatus status, const SPartitionInfo& partition)
{
    if (!Awaiting({REQ_PARTITION_STATE}, "CompletePartitionState"))
        return false;
    m_listener.OnPartitionState(status, partition, Conclude(status, {}, "CRpyPartState"));
    return true;
}

bool CScriptedFileTransfer::CompletePartitionStateWithFiles(EStatus status, const CFileMap& files,
                                                            const SPartitionInfo& partition)
{
    if (!Awaiting({REQ_PARTITION_STATE_AND_FILES}, "CompletePartitionStateWithFiles"))
        return false;
    m_listener.OnPartitionState(status, files, partition, Conclude(status, {}, "CRpyPartState"));
    return true;
}

bool CScriptedFileTransfer::CompleteFileInfo(EFileInfo result, const CFile& file)
{
    if (!Awaiting({REQ_FILE_INFO}, "CompleteFileInfo"))
        return false;
    // A file that is not there is an answer, not a failure.
    const wxString text = Conclude(result == IFileTransfer::FILE_INFO_FAILED ? kFailed : kSuccess, {}, "CRpyFileInfo");
    m_listener.OnFileInfoCompleted(result, file, text);
    return true;
}

bool CScriptedFileTransfer::CompleteGetDependency(EStatus status, const std::vector<SDepSpec>& dependencies)
{
    if (!Awaiting({REQ_GET_DEPENDENCY}, "CompleteGetDependency"))
        return false;
    // Copied for the same reason as the request in Complete: the callback may add to m_requests.
    const SFileLocation location = m_requests.back().location;
    m_listener.OnGetDependency(status, location, dependencies, Conclude(status, {}, "CRpyFileGetDependency"));
    return true;
}

bool CScriptedFileTransfer::CompleteGetFocus(EStatus status, const SFileLocation& focus)
{
    if (!Awaiting({REQ_GET_FOCUS}, "CompleteGetFocus"))
        return false;
    m_listener.OnGetFocusCompleted(status, focus, Conclude(status, {}, "CRpyFileGetFocus"));
    return true;
}

// An intermediate report: the download goes on waiting and must still be completed. The place is
// remembered for CompleteDownload, and a second call replaces it.
bool CScriptedFileTransfer::FileCreated(const SFileLocation& actual)
{
    if (!Awaiting({REQ_DOWNLOAD}, "FileCreated"))
        return false;
    m_created = actual;
    m_listener.OnFileCreated(m_requests.back().location, actual);
    return true;
}

std::optional<CScriptedFileTransfer::EProgressAnswer> CScriptedFileTransfer::DownloadProgress(double percent, double rate)
{
    if (!Awaiting({REQ_DOWNLOAD}, "DownloadProgress"))
        return std::nullopt;
    const IFileTransfer::EProgressAnswer answer = m_listener.OnDownloadProgress(percent, rate);
    // One cancel answer sticks, even if later reports are answered with continue, until the next
    // sent request or ResetState clears it. Cancelling ends nothing by itself: the test has to
    // play CompleteDownload with kCancelled.
    m_cancelRequested = m_cancelRequested || answer == IFileTransfer::PROGRESS_CANCEL;
    return answer;
}

bool CScriptedFileTransfer::CompleteDownload(EStatus status, const wxString& text)
{
    if (!Awaiting({REQ_DOWNLOAD}, "CompleteDownload"))
        return false;
    // A place reported by FileCreated wins over the requested one. A download asked for at 1/0/5
    // but created at 1/0/6 completes with 1/0/6; without such a report it completes with 1/0/5.
    const SFileLocation location = m_created.partition >= 0 ? m_created : m_requests.back().location;
    m_listener.OnDownloadCompleted(status, location, kUnknownRate, Conclude(status, text, "Download"));
    return true;
}

bool CScriptedFileTransfer::UploadStarted(const CFile& info)
{
    if (!Awaiting({REQ_UPLOAD}, "UploadStarted"))
        return false;
    // Allowed once for each upload; Send clears the mark when the next request goes out.
    if (m_uploadStarted) {
        ADD_FAILURE() << "UploadStarted played back twice";
        return false;
    }
    m_uploadStarted = true;
    const SRequest& request = m_requests.back();
    *request.target = info;
    // The requested location replaces whatever location the test's file information carries. The
    // target is complete before OnUploadStarted, so the listener can already read it there.
    request.target->SetFileLocation(request.location);
    m_listener.OnUploadStarted();
    return true;
}

std::optional<CScriptedFileTransfer::EProgressAnswer> CScriptedFileTransfer::UploadProgress(double percent, double rate)
{
    if (!Awaiting({REQ_UPLOAD}, "UploadProgress"))
        return std::nullopt;
    // Progress is accepted only after the start, when the target has been filled in.
    if (!m_uploadStarted) {
        ADD_FAILURE() << "UploadProgress played back before UploadStarted";
        return std::nullopt;
    }
    const IFileTransfer::EProgressAnswer answer = m_listener.OnUploadProgress(percent, rate);
    m_cancelRequested = m_cancelRequested || answer == IFileTransfer::PROGRESS_CANCEL;
    return answer;
}

bool CScriptedFileTransfer::CompleteUpload(EStatus status, const std::vector<uint8_t>& bytes, const wxString& text)
{
    if (!Awaiting({REQ_UPLOAD}, "CompleteUpload"))
        return false;
    const SRequest request = m_requests.back();
    // The content is written before the listener hears of the end, so it can use the output at
    // once. It is written whatever the status, which lets a test leave partial content behind a
    // failed or cancelled upload. With no bytes the output is not touched.
    if (!bytes.empty())
        request.output->Write(bytes.data(), bytes.size());
    m_listener.OnUploadCompleted(status, request.location, kUnknownRate, Conclude(status, text, "Upload"));
    return true;
}

// Serves both kinds of erase and keeps a cancel answer just as DownloadProgress does.
std::optional<CScriptedFileTransfer::EProgressAnswer> CScriptedFileTransfer::EraseProgress(double percent, double rate)
{
    if (!Awaiting({REQ_ERASE_BLOCK, REQ_ERASE_ALL}, "EraseProgress"))
        return std::nullopt;
    const IFileTransfer::EProgressAnswer answer = m_listener.OnEraseProgress(percent, rate);
    m_cancelRequested = m_cancelRequested || answer == IFileTransfer::PROGRESS_CANCEL;
    return answer;
}

bool CScriptedFileTransfer::CompleteErase(EStatus status, uint32_t total, uint32_t done, const wxString& text)
{
    if (!Awaiting({REQ_ERASE_BLOCK, REQ_ERASE_ALL}, "CompleteErase"))
        return false;
    m_listener.OnEraseCompleted(status, total, done, kUnknownRate, Conclude(status, text, "Erase"));
    return true;
}

// Needs a connection but no waiting request. If one waits, it gets no completion of its own: the
// client is failed from then on, and a later playback for that request fails the test.
bool CScriptedFileTransfer::ProtocolError(const wxString& text)
{
    if (m_state == STATE_DISCONNECTED) {
        ADD_FAILURE() << "ProtocolError played back while disconnected";
        return false;
    }
    m_state = STATE_FAILED;
    m_listener.OnProtocolError(text, text);
    return true;
}

// A waiting request is abandoned without a completion callback; OnDisconnected is all the listener
// gets. State and partition are settled first, so a request made from that callback is already
// refused as busy.
void CScriptedFileTransfer::Disconnect()
{
    m_state = STATE_DISCONNECTED;
    m_openPartition = -1;
    m_listener.OnDisconnected();
}

void CScriptedFileTransfer::Connect()
{
    m_state = STATE_IDLE;
    // No partition survives a new connection: the listener has to send Begin again before requests
    // that need an open one.
    m_openPartition = -1;
    m_listener.OnConnected();
}

// A notice from the other side rather than an answer, so it may arrive while a request waits or
// after a failure, and it leaves the state alone. InvalidateBank and InvalidateFile do the same
// for smaller areas.
bool CScriptedFileTransfer::InvalidatePartition(int partition)
{
    if (m_state == STATE_DISCONNECTED) {
        ADD_FAILURE() << "InvalidatePartition played back while disconnected";
        return false;
    }
    m_listener.OnInvalidatePartition(partition);
    return true;
}

bool CScriptedFileTransfer::InvalidateBank(int partition, int bank)
{
    if (m_state == STATE_DISCONNECTED) {
        ADD_FAILURE() << "InvalidateBank played back while disconnected";
        return false;
    }
    m_listener.OnInvalidateBank(partition, bank);
    return true;
}

bool CScriptedFileTransfer::InvalidateFile(int partition, int bank, int location)
{
    if (m_state == STATE_DISCONNECTED) {
        ADD_FAILURE() << "InvalidateFile played back while disconnected";
        return false;
    }
    m_listener.OnInvalidateFile(partition, bank, location);
    return true;
}

} // namespace Sorvel::Test

#include "orsk/protocol/filetransfer/filetransfer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <initializer_list>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransferrecords.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/instrumenttext.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/porterror.h"
#include "tavik/port/portbase.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum IFileTransfer::EStatus;

namespace {

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Which states await a reply, and the name the malformed-message text gives it.
struct SReplyRule {
    int32_t code;
    const char* name;
    std::initializer_list<int> states;
};

using S = CFileTransfer;

// A single-step acknowledgement ends done or failed, never cancelled.
IFileTransfer::EStatus Ended(bool done) { return done ? STATUS_DONE : STATUS_FAILED; }

const SReplyRule kReplyRules[] = {
    {CODE_RPY_PART_LIST, "CRpyPartList", {S::STATE_PARTITION_LIST}},
    {CODE_RPY_BANK_LIST, "CRpyBankList", {S::STATE_BANK_LIST}},
    {CODE_ACK_BEGIN, "CAckBegin", {S::STATE_BEGIN}},
    {CODE_ACK_END, "CAckEnd", {S::STATE_END}},
    {CODE_RPY_PART_STATE, "CRpyPartState", {S::STATE_PARTITION_STATE, S::STATE_PARTITION_STATE_AND_FILES}},
    {CODE_ACK_FILE_CREATE, "CAckFileCreate", {S::STATE_DOWNLOAD_CREATE}},
    {CODE_ACK_FILE_OPEN, "CAckFileOpen", {S::STATE_UPLOAD_OPEN}},
    {CODE_ACK_FILE_CLOSE, "CAckFileClose",
     {S::STATE_UPLOAD_CLOSE, S::STATE_DOWNLOAD_CLOSE, S::STATE_UPLOAD_CANCEL_CLOSE, S::STATE_DOWNLOAD_CANCEL_CLOSE,
      S::STATE_DOWNLOAD_FAILED_CLOSE}},
    {CODE_ACK_FILE_WRITE, "CAckFileWrite", {S::STATE_DOWNLOAD_WRITE}},
    {CODE_ACK_FILE_READ, "CAckFileRead", {S::STATE_UPLOAD_READ}},
    {CODE_ACK_FILE_DELETE, "CAckFileDelete",
     {S::STATE_DELETE, S::STATE_DOWNLOAD_CANCEL_DELETE, S::STATE_DOWNLOAD_FAILED_DELETE}},
    {CODE_ACK_FILE_COPY, "CAckFileCopy", {S::STATE_COPY}},
    {CODE_ACK_FILE_MOVE, "CAckFileMove", {S::STATE_MOVE}},
    {CODE_ACK_FILE_SWAP, "CAckFileSwap", {S::STATE_SWAP}},
    {CODE_ACK_FILE_RENAME, "CAckFileRename", {S::STATE_RENAME}},
    {CODE_RPY_FILE_INFO, "CRpyFileInfo", {S::STATE_LIST_FILE_INFO, S::STATE_FILE_INFO, S::STATE_UPLOAD_INFO}},
    {CODE_RPY_FILE_ITERATE, "CRpyFileIterate", {S::STATE_FILE_ITERATE}},
    {CODE_ACK_ERASE_BLOCK, "CAckBlockErase", {S::STATE_ERASE_BLOCK}},
    {CODE_ACK_ERASE_ALL, "CAckFormat", {S::STATE_ERASE_ALL}},
    {CODE_RPY_ERASE_STATUS, "CRpyStatusErase", {S::STATE_ERASE_BLOCK_POLL, S::STATE_ERASE_ALL_POLL}},
    {CODE_RPY_FILE_GET_DEPENDENCY, "CRpyFileGetDependency",
     {S::STATE_GET_DEPENDENCY, S::STATE_LIST_FILE_DEPENDENCY, S::STATE_FILE_INFO_DEPENDENCY}},
    {CODE_ACK_INVALIDATE_ENABLE, "CAckInvalidateEnable", {S::STATE_INVALIDATE_ENABLE}},
    {CODE_ACK_FILE_SET_FOCUS, "CAckFileSetFocus", {S::STATE_SET_FOCUS}},
    {CODE_RPY_FILE_GET_FOCUS, "CRpyFileGetFocus", {S::STATE_GET_FOCUS}},
    {CODE_ACK_FILE_SET_CATEGORY, "CAckFileSetCategory", {S::STATE_SET_CATEGORY}},
    {CODE_ACK_FILE_SET_DEPENDENCY, "CAckFileSetDependency", {S::STATE_SET_DEPENDENCY}},
    {CODE_ACK_ERASE_CANCEL, "CAckEraseCancel", {S::STATE_ERASE_CANCEL}},
    {CODE_ACK_RESET, "CAckReset", {S::STATE_RESET}},
    {CODE_ACK_FILE_CONVERT, "CAckFileConvert", {S::STATE_CONVERT}},
    {CODE_RPY_CONTENT_VERSION, "CRpyContentVersion", {S::STATE_CONTENT_VERSION}},
};

// Null for the codes of requests and notices, which the client never awaits.
const SReplyRule* FindRule(int32_t code)
{
    const auto* rule = std::find_if(std::begin(kReplyRules), std::end(kReplyRules),
                                    [code](const SReplyRule& r) { return r.code == code; });
    return rule == std::end(kReplyRules) ? nullptr : rule;
}

bool Awaits(const SReplyRule& rule, int state)
{
    return std::find(rule.states.begin(), rule.states.end(), state) != rule.states.end();
}

// The errors of a frame that arrived but failed the port's checks, as opposed to a link
// that failed.
bool IsFrameError(int32_t code)
{
    return code == Tavik::Port::PORT_CRC_ERROR || code == Tavik::Port::PORT_BUFFER_SIZE_ERROR ||
           code == Tavik::Port::PORT_UNKNOWN_PROTOCOL || code == Tavik::Port::PORT_UNKNOWN_MESSAGE;
}

// A status as the user reads it. The flash file system's own codes name its internals;
// the others already read as words.
wxString StatusWords(int32_t status)
{
    switch (status) {
    case STATUS_FFS_FAIL: return wxS("The instrument's file system failed");
    case STATUS_FFS_INITIATION_FAIL: return wxS("The instrument's file system did not start");
    case STATUS_FFS_FILE_EXISTS: return wxS("File exists");
    case STATUS_FFS_NOT_ENOUGH_SPACE: return wxS("Not enough space");
    case STATUS_FFS_FAILED_TO_WRITE_FILE: return wxS("The file could not be written");
    case STATUS_FFS_FILE_DOES_NOT_EXIST: return wxS("File not found");
    case STATUS_FFS_FILE_IS_NOT_OPEN: return wxS("File is not open");
    case STATUS_FFS_FILE_IS_ALREADY_OPEN: return wxS("File is already open");
    case STATUS_FFS_ERASE_IN_PROGRESS: return wxS("A clean of the partition is still running");
    case STATUS_FFS_NOT_ENOUGH_DELETED_BLOCKS: return wxS("Not enough deleted space to clean");
    case STATUS_FFS_ERASE_SECTOR_FAILED: return wxS("A part of the memory could not be cleaned");
    case STATUS_FFS_CHECKSUM_ERROR: return wxS("Checksum error");
    default: return wxString::FromAscii(StatusText(status));
    }
}

} // namespace

wxString StatusFailure(const char* what, int32_t status)
{
    return wxString(what) + ": " + StatusWords(status);
}

void ToNameField(char (&field)[kTextSize], const wxString& name)
{
    const std::string bytes = ToInstrumentText(name);
    std::memset(field, 0, kTextSize);
    // The instrument keeps the name with its terminator in a field of this size.
    std::memcpy(field, bytes.data(), std::min(bytes.size(), kTextSize - 1));
}

CFileTransfer::CFileTransfer(Tavik::Port::CPortBase* port, IFileTransfer* listener)
    : CFileTransferBase(port), m_listener(listener), m_clock(SteadyMilliseconds)
{
    port->RegisterProtocol(this);
}

CFileTransfer::~CFileTransfer()
{
    StopTimeout();
    StopSecondTimer();
    GetPort()->UnregisterProtocol(this);
}

void CFileTransfer::CRateBase::UpdateRate(int64_t now)
{
    const int64_t elapsed = now - m_start;
    if (elapsed > 3000)
        m_rate = (static_cast<double>(GetBytesDone()) / 1024.0) / (static_cast<double>(elapsed) / 1000.0);
}

double CFileTransfer::CTransfer::Percent() const
{
    return total == 0 ? 100.0 : static_cast<double>(done) / total * 100.0;
}

double CFileTransfer::CErase::Percent() const
{
    return total == 0 ? 0.0 : static_cast<double>(done) / total * 100.0;
}

CFileTransfer::ERequestResult CFileTransfer::Reset()
{
    if (const ERequestResult refused = Admit())
        return refused;
    CReqReset request(this);
    return SendRequest(request, STATE_RESET);
}

CFileTransfer::ERequestResult CFileTransfer::QueryContentVersion()
{
    if (const ERequestResult refused = Admit())
        return refused;
    CQryContentVersion request(this);
    return SendRequest(request, STATE_CONTENT_VERSION);
}

CFileTransfer::ERequestResult CFileTransfer::Begin(int partition)
{
    if (const ERequestResult refused = Admit())
        return refused;
    if (static_cast<unsigned>(partition) >= kPartitionCount)
        return RESULT_PARTITION_ERROR;
    CReqBegin request(this);
    request.m_partition = partition;
    return SendRequest(request, STATE_BEGIN);
}

CFileTransfer::ERequestResult CFileTransfer::End(int partition)
{
    if (const ERequestResult refused = Admit(partition))
        return refused;
    CReqEnd request(this);
    return SendRequest(request, STATE_END);
}

CFileTransfer::ERequestResult CFileTransfer::InvalidateEnable(int partition, bool enable)
{
    if (const ERequestResult refused = Admit())
        return refused;
    CReqInvalidateEnable request(this);
    request.m_partition = partition;
    request.m_enable = enable;
    return SendRequest(request, STATE_INVALIDATE_ENABLE);
}

void CFileTransfer::ResetState()
{
    ForgetOwedReply();
    StopTimeout();
    StopSecondTimer();
    DropRecords();
    m_fileRecord.reset();
    m_files.Clear();
    if (m_state != STATE_DISCONNECTED)
        m_state = STATE_IDLE;
}

bool CFileTransfer::HasRunningRecord() const { return m_download || m_upload || m_erase; }

// A record left by a request that timed out, failed on the port or lost its device must
// never steer a later cancel or completion.
void CFileTransfer::DropRecords()
{
    m_download.reset();
    m_upload.reset();
    m_erase.reset();
}

CFileTransfer::ERequestResult CFileTransfer::Admit() const { return m_state == STATE_IDLE ? RESULT_SENT : RESULT_BUSY; }

CFileTransfer::ERequestResult CFileTransfer::Admit(int partition) const
{
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    return partition == m_currentPartition ? RESULT_SENT : RESULT_PARTITION_ERROR;
}

CFileTransfer::ERequestResult CFileTransfer::AdmitOpen(int partition) const
{
    if (const ERequestResult refused = Admit(partition))
        return refused;
    return m_currentPartition >= 0 ? RESULT_SENT : RESULT_PARTITION_ERROR;
}

// A request that does not fit what the device accepts, or that the port could not start
// writing, fails at once instead of waiting for a reply that cannot come.
CFileTransfer::ERequestResult CFileTransfer::SendRequest(CFileTransferMsg& request, EState state)
{
    Tavik::CBitStreamO stream(Tavik::SBuffer{m_transmit.data(), m_transmit.size()});
    request.Write(stream);
    if (stream.IsOverflow() || Send(stream) < 0)
        return RESULT_ERROR;
    StartTimeout(kReplyTimeoutMs);
    m_state = state;
    m_replyOwed = true;
    return RESULT_SENT;
}

bool CFileTransfer::SendNext(CFileTransferMsg& request, EState state)
{
    m_state = STATE_IDLE;
    return SendRequest(request, state) == RESULT_SENT;
}

IFileTransfer::EStatus CFileTransfer::Conclude(int32_t status, const char* failure, wxString& text)
{
    if (status == STATUS_SUCCESS) {
        m_state = STATE_IDLE;
        text = kSuccess;
        return STATUS_DONE;
    }
    m_state = STATE_FAILED;
    text = StatusFailure(failure, status);
    return STATUS_FAILED;
}

// The largest multiple of the open partition's transfer unit that fits a block; a unit
// of 0 asks for no rounding.
uint32_t CFileTransfer::BlockSizeForOpenPartition() const
{
    const uint32_t unit = m_partitions[static_cast<size_t>(m_currentPartition)].transferUnit;
    return unit == 0 ? m_maxBlockSize : m_maxBlockSize - m_maxBlockSize % unit;
}

// The listener answered 1 to a progress callback. The erase is looked at first; stale
// records cannot be found here, since every new record drops them.
void CFileTransfer::Cancel()
{
    if (m_erase) {
        StopSecondTimer();
        CReqEraseCancel request(this);
        if (!SendNext(request, STATE_ERASE_CANCEL)) {
            m_state = STATE_FAILED;
            FinishErase(STATUS_FAILED, m_erase->total, m_erase->done, kSendFailed);
        }
    } else if (m_download) {
        SendDownloadClose(STATE_DOWNLOAD_CANCEL_CLOSE);
    } else if (m_upload) {
        SendUploadClose(STATE_UPLOAD_CANCEL_CLOSE);
    }
}

// Replies come in the order of the requests, and nothing on the wire tells which request
// one answers. A reply is taken only while one is owed and only in a state that awaits it;
// any other (a duplicate, the late reply of a request given up, one nobody asked for) is
// dropped without touching the request that runs, so it can never pass for a later one.
bool CFileTransfer::Expect(const CFileTransferMsg& reply, bool answersThisRequest)
{
    const SReplyRule* rule = FindRule(reply.GetCode());
    if (!m_replyOwed || !Awaits(*rule, m_state) || !answersThisRequest)
        return false;
    StopTimeout();
    ForgetOwedReply();
    return true;
}

void CFileTransfer::Fail(const wxString& text)
{
    m_state = STATE_FAILED;
    m_listener->OnProtocolError(text, text);
}

void CFileTransfer::OnConnected()
{
    ForgetOwedReply();
    StopTimeout();
    StopSecondTimer();
    DropRecords();
    m_fileRecord.reset();
    m_files.Clear();
    m_currentPartition = -1;
    const uint32_t size = GetPort()->MaxMessageSize();
    const uint32_t overhead = kBlockOverhead + GetPort()->TrailerSize() + GetPort()->HeaderSize();
    if (size <= overhead) {
        // Not even a one-byte block would fit: no session with such a device.
        m_transmit.clear();
        m_block.clear();
        m_maxBlockSize = 0;
        m_state = STATE_DISCONNECTED;
        const wxString text = wxString::FromUTF8(ErrorText({Tavik::Port::PORT_BUFFER_SIZE_ERROR, 0}));
        m_listener->OnProtocolError(text, text);
        return;
    }
    // No frame the client writes is larger than a full write block, whatever the device
    // claims to accept.
    m_maxBlockSize = std::min(size - overhead, kMaxBlockSize);
    m_transmit.assign(m_maxBlockSize + overhead, 0);
    m_block.assign(m_maxBlockSize, 0);
    m_state = STATE_IDLE;
    m_listener->OnConnected();
}

// A request outstanding gets no completion: the disconnection is the answer.
void CFileTransfer::OnDisconnected()
{
    m_state = STATE_DISCONNECTED;
    ForgetOwedReply();
    StopTimeout();
    StopSecondTimer();
    DropRecords();
    m_fileRecord.reset();
    m_files.Clear();
    m_currentPartition = -1;
    m_lastWriteSequence = -1;
    m_transmit.clear();
    m_transmit.shrink_to_fit();
    m_block.clear();
    m_block.shrink_to_fit();
    m_listener->OnDisconnected();
}

// Reported only while a request is outstanding; the state stays for the file manager's
// recovery, which ends in ResetState. A frame that failed its checks may have been the
// reply, or a duplicate or stray one with the reply still on its way: the client waits for
// that reply as long as the reply timer allows, and only when none comes reports the broken
// frame. Requests sent before that would take the owed reply for their own. While no reply
// is owed (between the polls of an erase) a broken frame was none, and is dropped.
void CFileTransfer::OnPortError(const Tavik::Port::SPortError& error)
{
    if (m_state <= STATE_DISCONNECTED)
        return;
    const wxString text = wxString::FromUTF8(ErrorText(error));
    if (IsFrameError(error.code)) {
        if (m_replyOwed && !m_frameError)
            m_frameError = text;
        return;
    }
    m_listener->OnProtocolError(text, text);
}

// A reply that the current state awaits but that cannot be read fails the request at once;
// any other malformed frame is dropped like a frame with a bad checksum.
void CFileTransfer::OnMalformedMessage(int32_t code)
{
    const SReplyRule* rule = FindRule(code);
    if (!rule || !m_replyOwed || !Awaits(*rule, m_state))
        return;
    StopTimeout();
    ForgetOwedReply();
    // The user learns what went wrong, not which record of the protocol it was.
    Fail(wxS("The instrument's reply could not be read"));
}

void CFileTransfer::OnTimeout()
{
    const wxString text = m_frameError.value_or(wxString("Timeout: No reply from synth"));
    ForgetOwedReply();
    Fail(text);
}

// Whether a reply is still owed or not, nothing waits for one any more: what still comes
// is dropped.
void CFileTransfer::ForgetOwedReply()
{
    m_replyOwed = false;
    m_frameError.reset();
}


void CFileTransfer::OnMessage(CInvalidateFile& notice)
{
    m_listener->OnInvalidateFile(notice.m_partition, notice.m_bank, notice.m_location);
}

void CFileTransfer::OnMessage(CInvalidateBank& notice) { m_listener->OnInvalidateBank(notice.m_partition, notice.m_bank); }

void CFileTransfer::OnMessage(CInvalidatePart& notice) { m_listener->OnInvalidatePartition(notice.m_partition); }

void CFileTransfer::OnMessage(CAckReset& reply)
{
    if (!Expect(reply))
        return;
    const bool done = reply.m_status == STATUS_SUCCESS;
    m_state = done ? STATE_IDLE : STATE_FAILED;
    m_listener->OnResetSent(Ended(done), kSuccess);
}

void CFileTransfer::OnMessage(CRpyContentVersion& reply)
{
    if (!Expect(reply))
        return;
    m_state = STATE_IDLE;
    m_listener->OnContentVersion(reply.m_contentVersion);
}

void CFileTransfer::OnMessage(CAckBegin& reply)
{
    if (!Expect(reply))
        return;
    // A partition outside the 32 the client keeps records for cannot be opened.
    const bool done = reply.m_status == STATUS_SUCCESS && static_cast<uint32_t>(reply.m_partition) < kPartitionCount;
    m_state = done ? STATE_IDLE : STATE_FAILED;
    m_currentPartition = done ? reply.m_partition : -1;
    m_listener->OnBeginSent(Ended(done), reply.m_partition, kSuccess);
}

void CFileTransfer::OnMessage(CAckEnd& reply)
{
    if (!Expect(reply))
        return;
    const bool done = reply.m_status == STATUS_SUCCESS;
    const int partition = m_currentPartition;
    m_state = done ? STATE_IDLE : STATE_FAILED;
    m_currentPartition = -1;
    m_listener->OnEndSent(Ended(done), partition, kSuccess);
}

// A refusal does not fail the client: the notices of that partition just stay off.
void CFileTransfer::OnMessage(CAckInvalidateEnable& reply)
{
    if (!Expect(reply))
        return;
    m_state = STATE_IDLE;
    m_listener->OnInvalidateEnable(Ended(reply.m_status == STATUS_SUCCESS), reply.m_partition);
}

} // namespace Orsk::Protocol::FileTransfer

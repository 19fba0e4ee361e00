#include "orsk/protocol/filetransfer/clientendpoint.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <initializer_list>

#include "orsk/protocol/filetransfer/downloadrun.h"
#include "orsk/protocol/filetransfer/eraserun.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/listing.h"
#include "orsk/protocol/filetransfer/uploadrun.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/instrumenttext.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/porterror.h"
#include "tavik/port/portbase.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;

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

using S = CClientEndpoint;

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

wxString FromNameField(const char (&field)[kTextSize])
{
    return FromInstrumentText(std::string_view(field, strnlen(field, kTextSize)));
}

CClientEndpoint::CClientEndpoint(Tavik::Port::CPortBase* port, IFileTransfer* listener)
    : CFileTransferBase(port), m_listener(listener), m_replies(*this, *listener), m_clock(SteadyMilliseconds)
{}

CClientEndpoint::~CClientEndpoint()
{
    StopTimeout();
    StopSecondTimer();
    GetPort()->UnregisterProtocol(this);
}

void CClientEndpoint::ResetState()
{
    DropRequest();
    if (m_state != STATE_DISCONNECTED)
        m_state = STATE_IDLE;
}

// A record left by a request that timed out, failed on the port or lost its device must
// never steer a later cancel or completion.
void CClientEndpoint::DropRequest()
{
    ForgetOwedReply();
    StopTimeout();
    StopSecondTimer();
    m_runs.download->Drop();
    m_runs.upload->Drop();
    m_runs.erase->Drop();
    m_runs.listing->Forget();
}

int32_t CClientEndpoint::SendFrame(CFileTransferMsg& message)
{
    Tavik::CBitStreamO stream(Tavik::SBuffer{m_transmit.data(), m_transmit.size()});
    message.Write(stream);
    return stream.IsOverflow() ? -1 : Send(stream);
}

CClientEndpoint::ERequestResult CClientEndpoint::SendRequest(CFileTransferMsg& request, EState state)
{
    if (SendFrame(request) < 0)
        return m_state == STATE_DISCONNECTED ? IFileTransferClient::RESULT_DEVICE_GONE
                                             : IFileTransferClient::RESULT_ERROR;
    StartTimeout(kReplyTimeoutMs);
    m_state = state;
    m_replyOwed = true;
    return IFileTransferClient::RESULT_SENT;
}

bool CClientEndpoint::SendNext(CFileTransferMsg& request, EState state)
{
    if (m_state == STATE_DISCONNECTED)
        return false;
    m_state = STATE_IDLE;
    return SendRequest(request, state) == IFileTransferClient::RESULT_SENT;
}

// Replies come in the order of the requests, and nothing on the wire tells which request
// one answers. A reply is taken only while one is owed and only in a state that awaits it;
// any other (a duplicate, the late reply of a request given up, one nobody asked for) is
// dropped without touching the request that runs, so it can never pass for a later one.
bool CClientEndpoint::Expect(const CFileTransferMsg& reply, bool answersThisRequest)
{
    const SReplyRule* rule = FindRule(reply.GetCode());
    if (!m_replyOwed || !Awaits(*rule, m_state) || !answersThisRequest)
        return false;
    StopTimeout();
    ForgetOwedReply();
    return true;
}

void CClientEndpoint::Fail(const wxString& text)
{
    m_state = STATE_FAILED;
    m_listener->OnProtocolError(text, text);
}

void CClientEndpoint::OnConnected()
{
    DropRequest();
    m_partitions.SetCurrent(-1);
    const uint32_t size = GetPort()->MaxMessageSize();
    const uint32_t overhead = kBlockOverhead + GetPort()->TrailerSize() + GetPort()->HeaderSize();
    if (size <= overhead) {
        // Not even a one-byte block would fit: no session with such a device.
        m_transmit.clear();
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
    m_state = STATE_IDLE;
    m_listener->OnConnected();
}

// A request outstanding gets no completion: the disconnection is the answer.
void CClientEndpoint::OnDisconnected()
{
    m_state = STATE_DISCONNECTED;
    DropRequest();
    m_partitions.SetCurrent(-1);
    m_transmit.clear();
    m_transmit.shrink_to_fit();
    m_listener->OnDisconnected();
}

// Reported only while a request is outstanding; the state stays for the file manager's
// recovery, which ends in ResetState. A frame that failed its checks may have been the
// reply, or a duplicate or stray one with the reply still on its way: the client waits for
// that reply as long as the reply timer allows, and only when none comes reports the broken
// frame. Requests sent before that would take the owed reply for their own. While no reply
// is owed (between the polls of an erase) a broken frame was none, and is dropped.
void CClientEndpoint::OnPortError(const Tavik::Port::SPortError& error)
{
    if (error.code == Tavik::Port::PORT_DEVICE_GONE) {
        LoseDevice();
        return;
    }
    if (m_state <= STATE_DISCONNECTED)
        return;
    const wxString text = wxString::FromUTF8(ErrorText(error));
    if (IsFrameError(error.code)) {
        if (m_replyOwed && !m_frameError)
            m_frameError = text;
        return;
    }
    // The link itself failed: the user reads that; the transport's words stay in the detail,
    // which the session's own box shows.
    m_listener->OnProtocolError(kLinkFailed, text);
}

// A reply that the current state awaits but that cannot be read fails the request at once;
// any other malformed frame is dropped like a frame with a bad checksum.
void CClientEndpoint::OnMalformedMessage(int32_t code)
{
    const SReplyRule* rule = FindRule(code);
    if (!rule || !m_replyOwed || !Awaits(*rule, m_state))
        return;
    StopTimeout();
    ForgetOwedReply();
    // The user learns what went wrong, not which record of the protocol it was.
    Fail(wxS("The instrument's reply could not be read"));
}

void CClientEndpoint::OnTimeout()
{
    const wxString text = m_frameError.value_or(wxString(kNoReplyText));
    ForgetOwedReply();
    Fail(text);
}

// Nothing reaches the instrument any more: requests are refused until the next connection.
// Only a request outstanding is told, as its completion; a send that fails is refused with
// RESULT_DEVICE_GONE instead.
void CClientEndpoint::LoseDevice()
{
    const bool outstanding = m_state > STATE_DISCONNECTED;
    if (m_state == STATE_DISCONNECTED)
        return;
    m_state = STATE_DISCONNECTED;
    DropRequest();
    m_partitions.SetCurrent(-1);
    if (outstanding)
        m_listener->OnDeviceGone();
}

// Whether a reply is still owed or not, nothing waits for one any more: what still comes
// is dropped.
void CClientEndpoint::ForgetOwedReply()
{
    m_replyOwed = false;
    m_frameError.reset();
}

void CClientEndpoint::OnSendComplete(uint32_t sequence) { m_runs.download->OnSendComplete(sequence); }

void CClientEndpoint::OnSecondTimer() { m_runs.erase->OnPollTimer(); }

} // namespace Orsk::Protocol::FileTransfer

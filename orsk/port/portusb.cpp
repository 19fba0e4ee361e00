/*
 * Keeps one USB stream open for the registered endpoints and turns its events into endpoint calls
 * and EVT_PORT_USB_* events for the owner. Incoming data runs from OnReadData to Receive; outgoing
 * data runs from Send to WriteAsync and is confirmed in OnWriteDone. Stream events are first
 * matched against m_stream, because a replaced stream may have left some in the queue. Open resets
 * the announcement state that AnnounceOpening sets and RegisterProtocol consults. USB failures
 * pass through ToPortError to ReportError, and the text methods work back from the port code.
 */
#include "orsk/port/portusb.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "orsk/port/portusbevent.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/ioevent.h"
#include "orsk/usb/result.h"
#include "orsk/usb/streamduplex.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbevents.h"
#include "orsk/usb/usbman.h"
#include "orsk/usb/xusbexception.h"
#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/porterror.h"
#include "tavik/port/iportendpoint.h"

namespace Orsk::Port {

using namespace Orsk::USB;
using Tavik::Port::SPortError;

wxDEFINE_EVENT(EVT_PORT_USB_ERROR, CPortUSBEvent);
wxDEFINE_EVENT(EVT_PORT_USB_CLOSED, CPortUSBEvent);
wxDEFINE_EVENT(EVT_PORT_USB_OPENED, CPortUSBEvent);
wxDEFINE_EVENT(EVT_PORT_USB_ACCESS_DENIED, CPortUSBEventEx);

namespace {

// One static record, so that GetDeviceInfo can return a reference that stays valid when there is
// no stream.
const SUSBDeviceInfo& EmptyRecord()
{
    static const SUSBDeviceInfo record(SUSBDeviceInfo::kNoPort);
    return record;
}

// The USB layer's codes start here among the port's error codes.
constexpr int32_t kUSBCodeOffset = 12;
constexpr int32_t kPipeErrorCode = 36;   // the pipe results share it
// One past the highest mapped code, 32 + 12 = 44, so it cannot collide with a shifted result.
constexpr int32_t kUnknownCode = 45;

// USB results in this range keep their number, shifted by kUSBCodeOffset, among the port's
// codes; the pipe results inside it are the exception.
constexpr int32_t kFirstMappedResult = 1;
constexpr int32_t kLastMappedResult = 32;
constexpr int32_t kFirstPipeResult = 24;
constexpr int32_t kLastPipeResult = 25;

bool IsPipeResult(int32_t result)
{
    return result >= kFirstPipeResult && result <= kLastPipeResult;
}

bool IsMappedResult(int32_t result)
{
    return result >= kFirstMappedResult && result <= kLastMappedResult && !IsPipeResult(result);
}

// The USB result a port error came from; RESULT_UNSET for the port's own errors.
int32_t ToUSBResult(int32_t code)
{
    if (code == 0)
        return RESULT_SUCCESS;
    // Code 17 gives result 5. Codes 36 and 37 would give 24 and 25, which IsMappedResult rejects,
    // so they fall through to the pipe test below.
    if (code > kUSBCodeOffset && IsMappedResult(code - kUSBCodeOffset))
        return code - kUSBCodeOffset;
    // The way back is lossy: both pipe results were stored as 36, and the first of them stands for
    // either.
    if (code == kPipeErrorCode || code == kPipeErrorCode + 1)
        return kFirstPipeResult;
    return RESULT_UNSET;
}

} // namespace

CPortUSB::CPortUSB(CFactory* factory, const SUSBDeviceFilter& filter, wxEvtHandler* parent, int noWait)
    : CPortUSB(factory, parent, noWait)
{
    // The port keeps its own filter because Reopen and OpenNextDevice open with it again later.
    m_filter = std::make_unique<SUSBDeviceFilter>(filter);
    Open(*m_filter);
    if (IsOpen())
        TakeMaxMessageSize();
}

CPortUSB::CPortUSB(CFactory* factory, wxEvtHandler* parent, int noWait)
    : CEventHandlerEx(-1), m_factory(factory), m_noWait(noWait), m_reopenTimer(this, kReopenTimerId)
{
    SetDelegate(parent);
    Bind(EVT_USB_DEVICE_ARRIVED, &CPortUSB::OnPassOn, this);
    Bind(EVT_USB_DEVICE_REMOVED, &CPortUSB::OnPassOn, this);
    Bind(EVT_USB_DEVICE_ERROR, &CPortUSB::OnPassOn, this);
    Bind(EVT_USB_DEVICE_BUSY, &CPortUSB::OnDeviceBusy, this);
    Bind(EVT_USB_STREAM_READ, &CPortUSB::OnReadData, this);
    Bind(EVT_USB_STREAM_WRITTEN, &CPortUSB::OnWriteDone, this);
    Bind(EVT_USB_STREAM_INTERRUPT, &CPortUSB::OnInterruptData, this);
    Bind(EVT_USB_STREAM_ERROR, &CPortUSB::OnStreamError, this);
    Bind(EVT_USB_STREAM_OPENED, &CPortUSB::OnStreamOpened, this);
    Bind(EVT_USB_STREAM_REMOVED, &CPortUSB::OnStreamRemoved, this);
    Bind(wxEVT_TIMER, &CPortUSB::Reopen, this, kReopenTimerId);
    // Joined last, when the handlers above are bound, so no event from the factory finds the port
    // without them.
    if (m_factory)
        m_factory->PushDelegate(this);
}

CPortUSB::~CPortUSB()
{
    // The endpoints are told first, while the stream and the other members they may call into
    // still exist.
    NotifyDisconnected();
    if (m_factory)
        m_factory->RemoveDelegate(this);
    m_stream.reset();
    m_reopenTimer.Stop();
}

void CPortUSB::Open(const SUSBDeviceFilter& filter)
{
    // The old stream goes before the new one is requested, so the two never compete for the same
    // device. Without a factory the port is left with no stream.
    m_stream.reset();
    ForgetOpening();
    if (!m_factory)
        return;
    m_stream = m_factory->OpenStream(filter, this, -1, m_noWait != 0);
}

bool CPortUSB::IsOpen() const { return m_stream && m_stream->IsOpen(); }

const SUSBDeviceInfo& CPortUSB::GetDeviceInfo() const
{
    const SUSBDeviceInfo* record = m_stream ? m_stream->GetDeviceInfo() : nullptr;
    return record ? *record : EmptyRecord();
}

void CPortUSB::Close()
{
    ForgetOpening();
    NotifyDisconnected();
    if (m_stream)
        m_stream->Close();
}

void CPortUSB::Detach()
{
    if (IsOpen())
        Close();
    m_reopenTimer.Stop();
    m_stream.reset();
    // Without the filter, Reopen and OpenNextDevice return early, even if a timer event is already
    // queued.
    m_filter.reset();
    if (m_factory)
        m_factory->RemoveDelegate(this);
    m_factory = nullptr;
}

bool CPortUSB::OpenNextDevice()
{
    if (!m_factory || !m_filter)
        return false;
    // The mark has to come before Open, which destroys the stream that knows the port index and
    // would otherwise be free to choose the same device again.
    if (m_stream && m_stream->GetPortIndex() != SUSBDeviceInfo::kNoPort)
        m_factory->SetDeviceBusy(m_stream->GetPortIndex());
    Open(*m_filter);
    if (IsOpen())
        TakeMaxMessageSize();
    // True means that another opening was tried, not that it succeeded; IsOpen tells that.
    return true;
}

void CPortUSB::TakeMaxMessageSize() { m_maxMessageSize = GetDeviceInfo().GetMaxMessageSize(); }

// A device that accepts 65536 bytes is held to 49152 (0xC000), and one that accepts 16384 keeps
// its own limit. The result is 0 until a size has been taken.
uint32_t CPortUSB::MaxMessageSize() const { return std::min(m_maxMessageSize, kMaxTransferSize); }

int32_t CPortUSB::RegisterProtocol(Tavik::Port::IPortEndpoint* endpoint)
{
    const int32_t id = CPortUSBBase::RegisterProtocol(endpoint);
    if (IsOpen()) {
        // Recorded before the call, so that an endpoint which unregisters inside OnConnected finds
        // its entry to erase. After the announcement no record is needed.
        if (!m_announced)
            m_toldEarly.push_back(endpoint);
        endpoint->OnConnected();
    }
    return id;
}

void CPortUSB::UnregisterProtocol(Tavik::Port::IPortEndpoint* endpoint)
{
    CPortUSBBase::UnregisterProtocol(endpoint);
    // A pointer left behind could match a later endpoint created at the same address, which would
    // then miss its OnConnected.
    if (!IsRegistered(endpoint))
        std::erase(m_toldEarly, endpoint);
}

// A second OnConnected would reset an endpoint that has already started its first request.
void CPortUSB::AnnounceOpening()
{
    for (int32_t id = 0; id < kSlotCount; ++id) {
        Tavik::Port::IPortEndpoint* endpoint = Slot(id);
        if (std::find(m_toldEarly.begin(), m_toldEarly.end(), endpoint) == m_toldEarly.end())
            endpoint->OnConnected();
    }
    m_toldEarly.clear();
    // Set only after the loop: an endpoint that registers from inside another's OnConnected is
    // then still recorded as told, and the loop passes it by if its slot comes later.
    m_announced = true;
}

Tavik::Port::EPortError CPortUSB::SendSync(Tavik::Port::IPortEndpoint*, Tavik::CBitStreamO& stream)
{
    if (stream.IsOverflow() || !m_stream) {
        ReportError({Tavik::Port::PORT_SEND_FAILED, 0}, ErrorText({Tavik::Port::PORT_SEND_FAILED, 0}));
        return Tavik::Port::PORT_FAILURE;
    }
    try {
        // The position is in bits and the division drops a remainder, so a message must end on a
        // byte boundary: 80 bits send 10 bytes, and so would 84.
        m_stream->WriteSync(stream.GetData(), stream.GetBitPos() / 8);
    } catch (const XUSBException& e) {
        OnUSBError(e.GetResult());
        return Tavik::Port::PORT_FAILURE;
    }
    return Tavik::Port::PORT_OK;
}

int32_t CPortUSB::Send(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream)
{
    if (stream.IsOverflow() || !m_stream) {
        ReportError({Tavik::Port::PORT_SEND_FAILED, 0}, ErrorText({Tavik::Port::PORT_SEND_FAILED, 0}));
        return -1;
    }
    try {
        // The endpoint's address travels with the write as its cookie, by which OnWriteDone finds
        // whom to tell.
        return m_stream->WriteAsync(stream.GetData(), stream.GetBitPos() / 8, reinterpret_cast<std::uintptr_t>(endpoint));
    } catch (const XUSBException& e) {
        OnUSBError(e.GetResult());
        return -1;
    }
}

SPortError CPortUSB::ToPortError(const SResult& result)
{
    const int32_t code = result.code;
    SPortError error{kUnknownCode, result.systemError};
    // The order of the tests decides: result 5 becomes 17, but with ENODEV it becomes
    // PORT_DEVICE_GONE. Results 24 and 25 both become 36, and a result that no test accepts, such
    // as 40, stays at 45.
    if (code == RESULT_SUCCESS)
        error.code = 0;
    else if (result.systemError == ENODEV)
        error.code = Tavik::Port::PORT_DEVICE_GONE;
    else if (IsMappedResult(code))
        error.code = code + kUSBCodeOffset;
    else if (IsPipeResult(code))
        error.code = kPipeErrorCode;
    return error;
}

// The instrument's texts are 8-bit; the name is compared with the instrument's own words.
std::string CPortUSB::GetDeviceProduct() const
{
    return IsOpen() ? GetDeviceInfo().GetProductName().ToStdString(wxConvISO8859_1) : std::string();
}

std::string CPortUSB::GetPortErrorText(const SPortError& error) const
{
    return CUSBMan::ResultText({ToUSBResult(error.code), error.systemError});
}

std::string CPortUSB::PlainErrorText(const SPortError& error)
{
    // The system's own words for its error, where there is one, say why.
    const std::string why =
        error.systemError != 0
            ? " (" + std::error_code(static_cast<int>(error.systemError), std::generic_category()).message() + ")"
            : std::string();
    // Tested before the code, since a vanished device can surface as a failed read, write or open
    // alike.
    if (error.systemError == ENODEV)
        return "The instrument was disconnected.";
    switch (error.code) {
    case Tavik::Port::PORT_OK: return "No error.";
    case Tavik::Port::PORT_DEVICE_GONE: return "The instrument was disconnected.";
    case Tavik::Port::PORT_CRC_ERROR:
    case Tavik::Port::PORT_BUFFER_SIZE_ERROR:
    case Tavik::Port::PORT_UNKNOWN_PROTOCOL:
    case Tavik::Port::PORT_UNREGISTERED_PROTOCOL:
    case Tavik::Port::PORT_UNKNOWN_MESSAGE: return "The instrument sent a message the program could not read.";
    case Tavik::Port::PORT_SEND_FAILED: return "A message could not be sent to the instrument.";
    default: break;
    }
    // The port's own codes were answered above; what is left is turned back into a USB result, and
    // RESULT_UNSET ends in the general sentence.
    switch (ToUSBResult(error.code)) {
    case RESULT_OPEN_FAILED: return "The instrument could not be opened" + why + ".";
    case RESULT_ACCESS_DENIED: return "Another program is using the instrument.";
    case RESULT_READ_CANCELLED:
    case RESULT_WRITE_CANCELLED:
    case RESULT_INTERRUPT_CANCELLED: return "A transfer with the instrument was cancelled.";
    case RESULT_READ_FAILED:
    case RESULT_INTERRUPT_FAILED: return "Reading from the instrument failed" + why + ".";
    case RESULT_WRITE_FAILED: return "Sending to the instrument failed" + why + ".";
    case RESULT_UNDEFINED_PRODUCT:
    case RESULT_NOT_SUPPORTED: return "The instrument is not supported.";
    case RESULT_ENUMERATION_FAILED: return "The connected USB devices could not be listed" + why + ".";
    case RESULT_NO_FREE_PORT: return "Too many instruments are connected.";
    default: return "The connection to the instrument failed" + why + ".";
    }
}

// Events queued by a session of the stream that has since ended are stale.
bool CPortUSB::IsCurrent(const CEvent& event) const
{
    return m_stream && event.GetSender() == m_stream.get() && event.GetSession() == m_stream->GetSession();
}

void CPortUSB::OnUSBError(const SResult& result)
{
    ReportError(ToPortError(result), CStreamDuplex::ErrorText(result));
}

void CPortUSB::ReportError(const SPortError& error, const std::string& text)
{
    // The endpoints hear of the error before the owner does.
    NotifyError(error);
    Post(EVT_PORT_USB_ERROR, wxString::FromUTF8(text), error);
}

void CPortUSB::Post(wxEventType type, const wxString& text, const SPortError& error)
{
    CPortUSBEvent event(type, text, error);
    event.SetEventObject(this);
    SendEvent(event);
}

// Skip lets the event travel on to further handlers; without it the binding would swallow it.
void CPortUSB::OnPassOn(CEvent& event) { event.Skip(); }

void CPortUSB::OnDeviceBusy(CEvent& event)
{
    const int port = event.GetPortIndex();
    // An open port has no interest in another device's refusal and leaves it to other handlers.
    if (IsOpen() && port != m_stream->GetPortIndex() && port != SUSBDeviceInfo::kNoPort) {
        event.Skip();
        return;
    }
    // Say port 3 is refused: m_busyPort becomes 3 and the timer starts. Reopen sets m_retryPort to
    // 3, so a second refusal of port 3 ends here instead of starting the timer again.
    if (port == m_retryPort) {
        m_retryPort = -1;
        return;
    }
    m_busyPort = port;
    if (m_stream)
        m_stream->SetReportErrors(0);
    m_reopenTimer.StartOnce(kReopenDelayMs);
}

void CPortUSB::Reopen(wxTimerEvent&)
{
    m_reopenTimer.Stop();
    // The port may have opened by itself during the delay, or Detach may have dropped the filter.
    if (IsOpen() || !m_filter)
        return;
    // The refusal marked the device busy, which would keep this very retry from choosing it.
    if (m_factory && m_busyPort >= 0 && m_busyPort != SUSBDeviceInfo::kNoPort)
        m_factory->GetUSBMan().SetBusy(static_cast<std::uint8_t>(m_busyPort), false);
    // Left set when the retry fails, because the refusal is a posted event that reaches
    // OnDeviceBusy only after this method has returned.
    m_retryPort = m_busyPort;
    Open(*m_filter);
    if (IsOpen()) {
        m_retryPort = -1;
    } else {
        // Refused again, and marked busy again: wait for another matching device, or for
        // this one to be plugged in anew.
        Open(*m_filter);
    }
    if (IsOpen()) {
        TakeMaxMessageSize();
        return;
    }
    // Reached when both attempts failed. The stream of the second one stays, so a device may still
    // open after this event.
    CPortUSBEventEx denied(EVT_PORT_USB_ACCESS_DENIED, "Access denied", m_busyPort);
    denied.SetEventObject(this);
    SendEvent(denied);
}

void CPortUSB::OnReadData(CIOEvent& event)
{
    if (!IsCurrent(event))
        return;
    if (!event.GetResult().Ok()) {
        OnUSBError(event.GetResult());
        return;
    }
    // The event counts bytes and the stream counts bits: 64 bytes become 512.
    Tavik::CBitStreamI stream(event.GetData(), static_cast<uint32_t>(event.GetLength() * 8));
    if (const int32_t code = Receive(stream))
        ReportError({code, 0}, ErrorText({code, 0}));
}

void CPortUSB::OnWriteDone(CIOEvent& event)
{
    if (!IsCurrent(event))
        return;
    if (!event.GetResult().Ok()) {
        OnUSBError(event.GetResult());
        return;
    }
    auto* endpoint = reinterpret_cast<Tavik::Port::IPortEndpoint*>(event.GetCookie());
    // The endpoint may have unregistered and been deleted since Send, so the address is only
    // looked up until IsRegistered confirms it.
    if (endpoint && IsRegistered(endpoint))
        endpoint->OnSendComplete(static_cast<uint32_t>(event.GetSequence()));
}

void CPortUSB::OnInterruptData(CIOEvent& event)
{
    // Interrupt data itself is not used; just its failures are passed on.
    if (IsCurrent(event) && !event.GetResult().Ok())
        OnUSBError(event.GetResult());
}

void CPortUSB::OnStreamError(CResultEvent& event)
{
    if (IsCurrent(event))
        OnUSBError(event.GetResult());
}

void CPortUSB::OnStreamOpened(CEvent& event)
{
    if (!IsCurrent(event))
        return;
    m_reopenTimer.Stop();
    // Taken before the announcement, because an endpoint may ask for MaxMessageSize and send from
    // within OnConnected.
    TakeMaxMessageSize();
    AnnounceOpening();
    Post(EVT_PORT_USB_OPENED, GetDeviceInfo().GetProductName());
}

void CPortUSB::OnStreamRemoved(CEvent& event)
{
    // Unlike in the other stream handlers the session is not compared, so a removal counts even if
    // the stream's session has already changed.
    if (!m_stream || event.GetSender() != m_stream.get())
        return;
    m_reopenTimer.Stop();
    ForgetOpening();
    NotifyDisconnected();
    Post(EVT_PORT_USB_CLOSED, wxString());
}

} // namespace Orsk::Port

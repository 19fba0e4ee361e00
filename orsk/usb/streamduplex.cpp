#include "orsk/usb/streamduplex.h"

#include "orsk/usb/completionbatch.h"
#include "orsk/usb/internal/streaminbox.h"
#include "orsk/usb/ioevent.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbevents.h"
#include "orsk/usb/usbman.h"
#include "orsk/usb/xusbexception.h"

namespace Orsk::USB {

namespace {

std::atomic<std::uint32_t> g_nextSession{1};

} // namespace

CStreamDuplex::CStreamDuplex(CEventHandlerEx& deviceReports, CUSBMan& usbMan, std::uint8_t port,
                             const SUSBDeviceFilter& filter, wxEvtHandler* handler, int id)
    : CEventHandlerEx(id), m_deviceReports(deviceReports), m_port(port), m_usbMan(&usbMan), m_filter(filter),
      m_inbox(std::make_unique<CStreamInbox>()), m_nextTurn(this)
{
    Bind(wxEVT_TIMER, &CStreamDuplex::OnNextTurn, this);
    SetDelegate(handler);
    Bind(EVT_USB_DEVICE_ARRIVED, &CStreamDuplex::OnDeviceArrived, this);
    NewSession();
    OpenPort();
    m_deviceReports.PushDelegate(this);
}

CStreamDuplex::CStreamDuplex(CEventHandlerEx& deviceReports, CUSBMan& usbMan, const SUSBDeviceFilter& filter,
                             wxEvtHandler* handler, int id)
    : CEventHandlerEx(id), m_deviceReports(deviceReports), m_port(SUSBDeviceInfo::kNoPort), m_usbMan(&usbMan),
      m_filter(filter), m_inbox(std::make_unique<CStreamInbox>()), m_nextTurn(this)
{
    Bind(wxEVT_TIMER, &CStreamDuplex::OnNextTurn, this);
    NewSession();
    SetDelegate(handler);
    Bind(EVT_USB_DEVICE_ARRIVED, &CStreamDuplex::OnDeviceArrived, this);
    m_deviceReports.PushDelegate(this);
}

CStreamDuplex::~CStreamDuplex()
{
    m_deviceReports.RemoveDelegate(this);
    Close();
}

// Opens the stream's port; the outcome is posted either way.
bool CStreamDuplex::OpenPort()
{
    try {
        m_usbMan->OpenPort(m_port, this, true);
    } catch (const XUSBException& e) {
        PostResult(EVT_USB_STREAM_ERROR, e.GetResult());
        return false;
    }
    PostEvent(EVT_USB_STREAM_OPENED);
    return true;
}

void CStreamDuplex::OnDeviceArrived(CEvent& event)
{
    if (!m_reportErrors)
        return;
    const SUSBDeviceInfo* record = m_usbMan->GetDeviceInfo(event.GetPortIndex());
    if (!record)
        return;
    if (m_port != SUSBDeviceInfo::kNoPort || !record->Matches(m_filter)) {
        event.Skip();
        return;
    }
    m_port = event.GetPortIndex();
    NewSession();
    if (!OpenPort())
        m_port = SUSBDeviceInfo::kNoPort;
}

// A failure to close is posted: the port is closed all the same. A port that another
// stream has opened since this one closed it is that stream's.
void CStreamDuplex::Close()
{
    if (m_port == SUSBDeviceInfo::kNoPort || !m_usbMan->HasDevice(m_port))
        return;
    if (m_usbMan->IsOpen(m_port) && !m_usbMan->IsOpenFor(m_port, this))
        return;
    SResult failure{RESULT_SUCCESS, 0};
    try {
        m_usbMan->ClosePort(m_port);
    } catch (const XUSBException& e) {
        failure = e.GetResult();
    }
    NewSession();
    if (!failure.Ok())
        OnError(failure);
}

bool CStreamDuplex::IsOpen() const { return m_port != SUSBDeviceInfo::kNoPort && m_usbMan->IsOpen(m_port); }

SUSBDeviceInfo* CStreamDuplex::GetDeviceInfo() const
{
    return m_port == SUSBDeviceInfo::kNoPort ? nullptr : m_usbMan->GetDeviceInfo(m_port);
}

std::int32_t CStreamDuplex::WriteAsync(const std::uint8_t* data, std::size_t length, std::uint64_t cookie)
{
    return m_usbMan->WriteAsync(m_port, data, length, cookie);
}

std::uint32_t CStreamDuplex::WriteSync(const std::uint8_t* data, std::uint32_t length)
{
    return m_usbMan->WriteSync(m_port, data, length);
}

std::string CStreamDuplex::ErrorText(const SResult& result) { return CUSBMan::ResultText(result); }

void CStreamDuplex::OnInterruptData(const SResult& result, const std::uint8_t* data, std::uint32_t length)
{
    PostIO(EVT_USB_STREAM_INTERRUPT, result, data, length);
}

void CStreamDuplex::OnReadData(const SResult& result, const std::uint8_t* data, std::uint32_t length)
{
    PostIO(EVT_USB_STREAM_READ, result, data, length);
}

void CStreamDuplex::OnWriteComplete(const SResult& result, std::uint32_t written, std::uint64_t cookie,
                                    std::int32_t sequence)
{
    PostIO(EVT_USB_STREAM_WRITTEN, result, nullptr, written, cookie, sequence);
}

// Through the inbox, behind the reports that came before it.
void CStreamDuplex::OnError(const SResult& result)
{
    if (m_reportErrors)
        PostIO(EVT_USB_STREAM_ERROR, result, nullptr, 0);
}

void CStreamDuplex::OnRemoved()
{
    PostEvent(EVT_USB_STREAM_REMOVED);
    m_port = SUSBDeviceInfo::kNoPort;
    NewSession();
}

void CStreamDuplex::NewSession() { m_session = g_nextSession++; }

void CStreamDuplex::PostEvent(wxEventType type)
{
    CEvent event(type, m_port, this);
    event.SetSession(m_session);
    SendEvent(event);
}

void CStreamDuplex::PostResult(wxEventType type, const SResult& result)
{
    CResultEvent event(type, m_port, this);
    event.SetSession(m_session);
    event.SetResult(result);
    SendEvent(event);
}

void CStreamDuplex::PostIO(wxEventType type, const SResult& result, const std::uint8_t* data, std::uint64_t length,
                           std::uint64_t cookie, std::int32_t sequence)
{
    CStreamInbox::SReport fields;
    fields.type = type;
    fields.result = result;
    fields.port = m_port;
    fields.session = m_session;
    fields.length = length;
    fields.cookie = cookie;
    fields.sequence = sequence;
    if (m_inbox->Add(fields, data) && !CCompletionBatch::Defer(this))
        WakeForReports();
}

void CStreamDuplex::WakeForReports() { CallAfter(&CStreamDuplex::DeliverReports); }

void CStreamDuplex::OnNextTurn(wxTimerEvent&)
{
    m_yielding = false;
    CallAfter(&CStreamDuplex::DeliverReports);
}

// A handler may delete the stream, which ends the delivery, or run a nested event loop,
// which hands out the reports that arrive meanwhile (CStreamInbox).
//
// A turn ends after a number of reports. The toolkit hands out every posted call, those
// posted meanwhile included, before its event loop looks at anything else, so an exchange
// whose answers come at once, each posting its turn, would hold the loop until it ended.
// A turn cut short therefore leaves the next one to a timer due at once, which waits for
// the loop's next round, and the calls posted meanwhile do nothing; the timer posts the
// turn rather than running it, since the toolkit may put a timer before drawing but not a
// posted call.
void CStreamDuplex::DeliverReports()
{
    if (m_yielding)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    CStreamInbox::SReport report;
    m_inbox->BeginTurn();
    int taken = 0;
    for (; taken < kReportsPerTurn && m_inbox->Take(report); ++taken) {
        wxEvtHandler* head = GetDelegate();
        if (report.type == EVT_USB_STREAM_ERROR) {
            CResultEvent event(report.type, report.port, this);
            event.SetSession(report.session);
            event.SetResult(report.result);
            event.SetId(GetEventId());
            (head ? head : this)->ProcessEvent(event);
        } else {
            CIOEvent event(report.type, report.port, this);
            event.SetSession(report.session);
            event.SetResult(report.result);
            if (report.data.empty())
                event.SetLength(report.length);
            else
                event.ShowData(report.data.data(), report.data.size());
            event.SetCookie(report.cookie);
            event.SetSequence(report.sequence);
            event.SetId(GetEventId());
            (head ? head : this)->ProcessEvent(event);
        }
        if (alive.expired())
            return;
    }
    const bool wake = m_inbox->EndTurn(report);
    if (taken == kReportsPerTurn) {
        m_yielding = true;
        m_nextTurn.StartOnce(0);
    } else if (wake) {
        WakeForReports();
    }
}

} // namespace Orsk::USB

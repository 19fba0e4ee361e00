/*
 * Turns the USB manager's device reports into events for the factory's delegate, and opens streams
 * on the manager's ports. The manager gets the factory as its callback and is asked for a first
 * rescan at the end of construction. A pointer local to these functions holds the live factory for
 * GetInstance.
 */
#include "orsk/usb/factory.h"

#include "orsk/usb/event.h"
#include "orsk/usb/result.h"
#include "orsk/usb/streamduplex.h"
#include "orsk/usb/usbbackendmaker.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbevents.h"
#include "orsk/usb/usbman.h"

namespace Orsk::USB {

namespace {

CFactory* g_instance = nullptr;

} // namespace

CFactory::CFactory(wxEvtHandler* parent, int id) : CFactory(parent, id, MakeUSBBackend()) {}

CFactory::CFactory(wxEvtHandler* parent, int id, std::unique_ptr<IUSBBackend> backend, CUSBTimer::EMode timers)
    : CEventHandlerEx(id)
{
    wxASSERT_MSG(!g_instance, "one USB factory at a time");
    // The delegate is set before the manager exists, so its first report already has a receiver.
    SetDelegate(parent);
    g_instance = this;
    m_usbMan = std::make_unique<CUSBMan>(this, kPortCount, std::move(backend), timers);
    m_usbMan->ScheduleRescan(CUSBMan::kFirstScanDelayMs);
}

CFactory::~CFactory()
{
    // The manager goes first, while GetInstance still answers this factory.
    m_usbMan.reset();
    if (g_instance == this)
        g_instance = nullptr;
}

CFactory* CFactory::GetInstance() { return g_instance; }

std::unique_ptr<CStreamDuplex> CFactory::OpenStream(const SUSBDeviceFilter& filter, wxEvtHandler* handler, int id, bool noWait)
{
    // Ports are tried from 0 up and the lowest fit wins: with port 0 open and ports 2 and 5 free
    // and matching, the stream gets port 2.
    for (int i = 0; i < m_usbMan->GetPortCount(); ++i) {
        const auto port = static_cast<std::uint8_t>(i);
        const SUSBDeviceInfo* record = m_usbMan->GetDeviceInfo(port);
        if (record && record->Matches(filter) && !record->IsBusy() && !m_usbMan->IsOpen(port))
            return std::make_unique<CStreamDuplex>(*this, *m_usbMan, port, filter, handler, id);
    }
    if (noWait)
        return nullptr;
    return std::make_unique<CStreamDuplex>(*this, *m_usbMan, filter, handler, id);
}

void CFactory::SetDeviceBusy(std::uint8_t port) { m_usbMan->SetBusy(port, true); }

void CFactory::PostEvent(wxEventType type, std::uint8_t port, const wxString& text)
{
    SendEvent(CEvent(type, port, nullptr, text));
}

void CFactory::OnDeviceArrived(std::uint8_t port) { PostEvent(EVT_USB_DEVICE_ARRIVED, port, wxString()); }

void CFactory::OnDeviceRemoved(std::uint8_t port) { PostEvent(EVT_USB_DEVICE_REMOVED, port, wxString()); }

void CFactory::OnDeviceError(std::uint8_t port, const SResult& result)
{
    // Denied access becomes a busy event, any other code an error event. PostEvent cannot carry
    // the result, so the event is built here.
    const wxEventType type = result.code == RESULT_ACCESS_DENIED ? EVT_USB_DEVICE_BUSY : EVT_USB_DEVICE_ERROR;
    CEvent event(type, port, nullptr, wxString::FromUTF8(CUSBMan::ResultText(result)));
    event.SetResult(result);
    SendEvent(event);
}

void CFactory::OnError(const SResult& result) { OnDeviceError(SUSBDeviceInfo::kNoPort, result); }

} // namespace Orsk::USB

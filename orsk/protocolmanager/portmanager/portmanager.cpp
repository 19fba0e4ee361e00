#include "orsk/protocolmanager/portmanager/portmanager.h"

#include <cerrno>

#include "orsk/port/portusb.h"
#include "orsk/port/portusbevent.h"
#include "orsk/product/webaddress.h"
#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocolmanager/portmanager/iportmanager.h"
#include "orsk/usb/event.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/portdeviceinfo.h"
#include "orsk/usb/usbbackendmaker.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbevents.h"
#include "orsk/usb/xusbexception.h"
#include "tavik/port/porterror.h"

namespace Orsk::ProtocolManager {

using Protocol::Ctrl::CCtrlProtocol;
using USB::SPortDeviceInfo;
using USB::SUSBDeviceInfo;

wxIMPLEMENT_ABSTRACT_CLASS(CPortManager, wxEvtHandler);

CPortManager::CPortManager(IPortManager* owner, const USB::SUSBDeviceFilter& filter) : m_owner(owner)
{
    Create(filter, USB::MakeUSBBackend(), USB::CUSBTimer::MODE_RUNNING);
}

CPortManager::CPortManager(IPortManager* owner, const USB::SUSBDeviceFilter& filter,
                           std::unique_ptr<USB::IUSBBackend> backend, USB::CUSBTimer::EMode timers)
    : m_owner(owner)
{
    Create(filter, std::move(backend), timers);
}

// Without a port the manager never connects; the user sees that nothing is connected.
void CPortManager::Create(const USB::SUSBDeviceFilter& filter, std::unique_ptr<USB::IUSBBackend> backend,
                          USB::CUSBTimer::EMode timers)
{
    Bind(Port::EVT_PORT_USB_OPENED, &CPortManager::OnPortOpened, this);
    Bind(Port::EVT_PORT_USB_CLOSED, &CPortManager::OnPortClosed, this);
    Bind(Port::EVT_PORT_USB_ERROR, &CPortManager::OnPortError, this);
    Bind(Port::EVT_PORT_USB_ACCESS_DENIED, &CPortManager::OnPortAccessDenied, this);
    Bind(USB::EVT_USB_DEVICE_ERROR, &CPortManager::OnUSBError, this);
    try {
        m_factory = std::make_unique<USB::CFactory>(this, -1, std::move(backend), timers);
        m_port = std::make_unique<Port::CPortUSB>(m_factory.get(), filter, this, 0);
    } catch (const USB::XUSBException&) {
        m_port.reset();
    }
}

CPortManager::~CPortManager()
{
    m_ctrl.reset();
    m_description.reset();
    m_port.reset();
    m_factory.reset();
}

const SPortDeviceInfo& CPortManager::GetDeviceDescription() const
{
    return m_description ? *m_description : SPortDeviceInfo::GetEmpty();
}

void CPortManager::SkipDevice()
{
    try {
        m_port->OpenNextDevice();
    } catch (const USB::XUSBException&) {
        // The port waits for the next matching instrument.
    }
}

void CPortManager::OnPortOpened(Port::CPortUSBEvent&)
{
    // An opening whose instrument has already gone again; its closing follows.
    if (!m_port || !m_port->IsOpen())
        return;
    const SUSBDeviceInfo device = m_port->GetDeviceInfo();
    if (device.IsDriverTooOld()) {
        m_owner->ShowMessage("The USB driver is too old for this application\n\nPlease update your USB driver from our "
                             "website " +
                                 Product::GetMakerWebAddress() + ".",
                             "USB Driver Not Supported");
        // The message box let events through: the instrument may have gone meanwhile.
        if (!m_port->IsOpen() || m_port->GetDeviceInfo().GetPortIndex() != device.GetPortIndex())
            return;
    }
    switch (device.GetInterfaceKind()) {
    case SUSBDeviceInfo::INTERFACE_MAIN:
        m_description = std::make_unique<SPortDeviceInfo>(device);
        m_ctrl.reset();
        m_ctrl = std::make_unique<CCtrlProtocol>(m_port.get(), this);
        m_ctrl->QueryProtocols();
        break;
    case SUSBDeviceInfo::INTERFACE_TRACE:
    case SUSBDeviceInfo::INTERFACE_DSP_MONITOR:
        SkipDevice();
        break;
    default:
        m_owner->ShowMessage("The OS version in the instrument is not supported by this application.\nPlease upgrade "
                             "instrument OS and try again.",
                             "Instrument OS Not Supported");
        break;
    }
}

// A failed query leaves the protocol table empty; the session refuses such an instrument
// and skips it.
void CPortManager::OnProtocolQueryCompleted(int result)
{
    if (m_description && result == QUERY_COMPLETED) {
        for (int slot = 0; slot < SPortDeviceInfo::kSlotCount; ++slot) {
            m_description->SetHasProtocol(slot, m_ctrl->HasProtocol(slot));
            m_description->SetProtocolVersion(slot, m_ctrl->GetProtocolVersion(slot));
        }
    }
    m_ctrl.reset();
    m_owner->OnConnected();
}

// A query under way ends with the instrument: its client goes, and with it the time-out
// that would otherwise report the vanished instrument as connected a minute later.
void CPortManager::OnPortClosed(Port::CPortUSBEvent&)
{
    m_ctrl.reset();
    m_description.reset();
    m_owner->OnDisconnected();
}

namespace {

// An error that only says the instrument went: its port closes after it, and the session, or
// the run it stopped, tells the user in its own words, which the transport's must not
// overwrite on the status line.
bool TellsDeviceGone(const Tavik::Port::SPortError& error)
{
    return error.systemError == ENODEV || error.code == Tavik::Port::PORT_DEVICE_GONE;
}

} // namespace

// The status line says what became of the connection in the user's words; the pipe or call
// that failed is no concern of theirs.
void CPortManager::OnPortError(Port::CPortUSBEvent& event)
{
    if (TellsDeviceGone(event.GetError()))
        return;
    m_owner->SetStatusText("USB error: " + wxString::FromUTF8(Port::CPortUSB::PlainErrorText(event.GetError())));
}

void CPortManager::OnUSBError(USB::CEvent& event)
{
    const Tavik::Port::SPortError error = Port::CPortUSB::ToPortError(event.GetResult());
    if (TellsDeviceGone(error))
        return;
    m_owner->SetStatusText("USB error: " + wxString::FromUTF8(Port::CPortUSB::PlainErrorText(error)));
}

void CPortManager::OnPortAccessDenied(Port::CPortUSBEventEx&)
{
    m_owner->ShowMessage("Unable to contact the Ulvo instrument connected to the USB-port. The instrument appears to "
                         "be in use by another application.\n\nPlease make sure that you have no other Ulvo "
                         "applications running, then re-connect instrument or restart this application.",
                         "Unable To Contact Instrument");
}

} // namespace Orsk::ProtocolManager

/*
 * Takes one USB device from opening to a result and reports it to a listener. Port events drive
 * the state: an opening copies the device description and starts the protocol query, the reply
 * fills in the protocol slots, and a refused opening gives a result at once. The state is set
 * before the listener is called, because the listener reads it through IsFinished during that
 * call.
 */
#include "orsk/protocolmanager/portmanager/probe.h"

#include "orsk/port/portusb.h"
#include "orsk/port/portusbevent.h"
#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocolmanager/portmanager/iprobe.h"
#include "orsk/usb/portdeviceinfo.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/xusbexception.h"

namespace Orsk::ProtocolManager {

using Protocol::Ctrl::CCtrlProtocol;
using USB::SPortDeviceInfo;
using USB::SUSBDeviceInfo;

wxIMPLEMENT_ABSTRACT_CLASS(CProbe, wxEvtHandler);

CProbe::CProbe(IProbe* listener, USB::CFactory* factory, int product) : m_listener(listener)
{
    // Bound before the port exists, so that no event it sends to this handler finds the handlers
    // missing.
    Bind(Port::EVT_PORT_USB_OPENED, &CProbe::OnPortOpened, this);
    Bind(Port::EVT_PORT_USB_CLOSED, &CProbe::OnPortClosed, this);
    Bind(Port::EVT_PORT_USB_ACCESS_DENIED, &CProbe::OnPortAccessDenied, this);
    try {
        m_port = std::make_unique<Port::CPortUSB>(factory, USB::SUSBDeviceFilter(product, USB::SUSBDeviceFilter::ANY),
                                                  this, 0);
    } catch (const USB::XUSBException&) {
        // Without a port the probe never finds anything.
        m_port.reset();
    }
}

CProbe::~CProbe()
{
    // The query client was built on the port, so it goes before the port does.
    m_ctrl.reset();
    m_description.reset();
    m_deniedDevice.reset();
    m_port.reset();
}

const SPortDeviceInfo& CProbe::GetDeviceDescription() const
{
    return m_description ? *m_description : SPortDeviceInfo::GetEmpty();
}

void CProbe::Retire()
{
    // Cleared first, so that neither the closing below nor an event still queued reaches the
    // listener.
    m_listener = nullptr;
    m_ctrl.reset();
    if (m_port && m_port->IsOpen())
        m_port->Close();
}

void CProbe::OnPortOpened(Port::CPortUSBEvent&)
{
    // An opening whose device has already gone again; its closing follows.
    if (!m_listener || !m_port || !m_port->IsOpen())
        return;
    m_state = STATE_OPENED;
    m_description = std::make_unique<SPortDeviceInfo>(m_port->GetDeviceInfo());
    // The state stays STATE_OPENED here, so IsFinished is false and the chooser gets no row for
    // this device.
    if (m_description->GetInterfaceKind() != SUSBDeviceInfo::INTERFACE_MAIN) {
        m_listener->OnProbeFinished(this, PROBE_NOT_MAIN);
        return;
    }
    m_ctrl.reset();
    m_ctrl = std::make_unique<CCtrlProtocol>(m_port.get(), this);
    // Set before the query starts, so a completion arriving within the call is not overwritten.
    m_state = STATE_QUERYING;
    m_ctrl->QueryProtocols();
}

void CProbe::OnProtocolQueryCompleted(int result)
{
    EProbeResult probeResult = PROBE_FAILED;
    if (result == QUERY_COMPLETED) {
        // The answers are copied now because the client holding them is destroyed below.
        for (int slot = 0; slot < SPortDeviceInfo::kSlotCount; ++slot) {
            m_description->SetHasProtocol(slot, m_ctrl->HasProtocol(slot));
            m_description->SetProtocolVersion(slot, m_ctrl->GetProtocolVersion(slot));
        }
        probeResult = PROBE_ANSWERED;
    } else if (result == QUERY_TIMEOUT) {
        probeResult = PROBE_TIMEOUT;
    }
    m_ctrl.reset();
    m_state = STATE_ANSWERED;
    if (m_listener)
        m_listener->OnProbeFinished(this, probeResult);
}

void CProbe::OnPortAccessDenied(Port::CPortUSBEventEx& event)
{
    if (!m_listener)
        return;
    m_state = STATE_ACCESS_DENIED;
    m_deniedDevice = std::make_unique<SUSBDeviceInfo>(static_cast<std::uint8_t>(event.GetValue()));
    // Gives a device that was never opened a description, so its chooser row still has a port
    // index.
    m_description = std::make_unique<SPortDeviceInfo>(*m_deniedDevice);
    m_listener->OnProbeFinished(this, PROBE_ACCESS_DENIED);
}

// The description, usable flag and verdict stay for the listener to compare; the probe is
// no longer finished and so no longer listed. A query under way ends with the device.
void CProbe::OnPortClosed(Port::CPortUSBEvent&)
{
    m_ctrl.reset();
    m_state = STATE_IDLE;
    if (m_listener)
        m_listener->OnProbeClosed(this);
}

} // namespace Orsk::ProtocolManager

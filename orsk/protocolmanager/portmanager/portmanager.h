#pragma once

#include <memory>

#include <wx/event.h>

#include "orsk/protocol/ctrl/ictrlprotocol.h"
#include "orsk/protocolmanager/portmanager/portmanagerbase.h"
#include "orsk/usb/usbtimer.h"

namespace Orsk::Port {
class CPortUSBEvent;
class CPortUSBEventEx;
}
namespace Orsk::Protocol::Ctrl {
class CCtrlProtocol;
}
namespace Orsk::USB {
class CEvent;
class CFactory;
class IUSBBackend;
struct SUSBDeviceFilter;
}

namespace Orsk::ProtocolManager {

class IPortManager;

// The port manager of one instrument at a time: it makes the USB factory and one port,
// which opens the first instrument that matches the filter (or the next one, when the
// session skips an instrument it refused), asks each opened instrument over the control
// protocol which protocols it speaks, and reports the instrument connected or gone.
// Trace and DSP-monitor interfaces are skipped. GUI thread only.
//
// A control query ends with its reply or its time-out, and only while the instrument that
// was asked is still there: the instrument going away ends the query unanswered, so that
// no connection is ever reported for an instrument that has gone.
class CPortManager : public wxEvtHandler, public CPortManagerBase, public Protocol::Ctrl::ICtrlProtocol {
    wxDECLARE_ABSTRACT_CLASS(CPortManager);

public:
    // Over the USB backend the program chose at start-up.
    CPortManager(IPortManager* owner, const USB::SUSBDeviceFilter& filter);
    // Over the given backend (the virtual instrument's bus); tests hold the USB timers.
    CPortManager(IPortManager* owner, const USB::SUSBDeviceFilter& filter, std::unique_ptr<USB::IUSBBackend> backend,
                 USB::CUSBTimer::EMode timers = USB::CUSBTimer::MODE_RUNNING);
    ~CPortManager() override;

    CPortManager(const CPortManager&) = delete;
    CPortManager& operator=(const CPortManager&) = delete;

    Port::CPortUSB* GetPort() override { return m_port.get(); }
    const USB::SPortDeviceInfo& GetDeviceDescription() const override;

    // Null when making it failed.
    USB::CFactory* GetFactory() { return m_factory.get(); }
    // The client of the control query under way; null when none runs. Tests fire its reply
    // timer.
    Protocol::Ctrl::CCtrlProtocol* GetCtrlClient() { return m_ctrl.get(); }

    void OnProtocolQueryCompleted(int result) override;

private:
    void Create(const USB::SUSBDeviceFilter& filter, std::unique_ptr<USB::IUSBBackend> backend,
                USB::CUSBTimer::EMode timers);
    void SkipDevice();

    void OnPortOpened(Port::CPortUSBEvent& event);
    void OnPortClosed(Port::CPortUSBEvent& event);
    void OnPortError(Port::CPortUSBEvent& event);
    void OnPortAccessDenied(Port::CPortUSBEventEx& event);
    void OnUSBError(USB::CEvent& event);

    IPortManager* m_owner;
    std::unique_ptr<USB::CFactory> m_factory;
    std::unique_ptr<Port::CPortUSB> m_port;
    std::unique_ptr<USB::SPortDeviceInfo> m_description;
    std::unique_ptr<Protocol::Ctrl::CCtrlProtocol> m_ctrl;
};

} // namespace Orsk::ProtocolManager

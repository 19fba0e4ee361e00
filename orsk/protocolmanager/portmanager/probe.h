#pragma once

#include <memory>

#include <wx/event.h>
#include <wx/string.h>

#include "orsk/protocol/ctrl/ictrlprotocol.h"

namespace Orsk::Port {
class CPortUSB;
class CPortUSBEvent;
class CPortUSBEventEx;
}
namespace Orsk::Protocol::Ctrl {
class CCtrlProtocol;
}
namespace Orsk::USB {
class CFactory;
struct SPortDeviceInfo;
struct SUSBDeviceInfo;
}

namespace Orsk::ProtocolManager {

class IProbe;

// One candidate instrument of the several-instrument port manager: a USB port of its own,
// which opens one free device (or waits for one to arrive), the control query that asks
// the opened device which protocols it speaks, and the verdict its listener passes on it.
// GUI thread only.
//
// A query ends with its reply or its time-out while the device is there; the device going
// away ends it unanswered, so that a device that has gone is never reported as examined.
class CProbe : public wxEvtHandler, public Protocol::Ctrl::ICtrlProtocol {
    wxDECLARE_ABSTRACT_CLASS(CProbe);

public:
    enum EProbeState : int {
        STATE_IDLE = 0,           // no device, or the device went away
        STATE_OPENED = 1,         // a device was opened (and stays so when it is not Main)
        STATE_QUERYING = 2,       // the protocol query runs
        STATE_ANSWERED = 3,       // the query ended, whatever its result
        STATE_ACCESS_DENIED = 4,  // opening the device failed
    };

    // The port takes devices whose product the filter value names (SUSBDeviceFilter::ANY:
    // every product), of any interface kind.
    CProbe(IProbe* listener, USB::CFactory* factory, int product);
    ~CProbe() override;

    CProbe(const CProbe&) = delete;
    CProbe& operator=(const CProbe&) = delete;

    // Null when making it failed.
    Port::CPortUSB* GetPort() { return m_port.get(); }
    // SPortDeviceInfo::GetEmpty() before the first opening.
    const USB::SPortDeviceInfo& GetDeviceDescription() const;
    EProbeState GetState() const { return m_state; }
    // Answered, or opening the device failed: the probe has something to show.
    bool IsFinished() const { return m_state == STATE_ANSWERED || m_state == STATE_ACCESS_DENIED; }
    bool IsUsable() const { return m_usable; }
    void SetUsable(bool usable) { m_usable = usable; }
    wxString GetVerdictText() const { return m_verdict; }
    void SetVerdictText(const wxString& text) { m_verdict = text; }
    // The client of the query under way; null when none runs. Tests fire its reply timer.
    Protocol::Ctrl::CCtrlProtocol* GetCtrlClient() const { return m_ctrl.get(); }

    // Closes the port and stops reporting: the probe is left for its owner to delete once
    // the call that retired it has returned (it may be this probe's own report).
    void Retire();

    void OnProtocolQueryCompleted(int result) override;

private:
    void OnPortOpened(Port::CPortUSBEvent& event);
    void OnPortClosed(Port::CPortUSBEvent& event);
    void OnPortAccessDenied(Port::CPortUSBEventEx& event);

    std::unique_ptr<Port::CPortUSB> m_port;
    std::unique_ptr<USB::SPortDeviceInfo> m_description;
    std::unique_ptr<Protocol::Ctrl::CCtrlProtocol> m_ctrl;
    std::unique_ptr<USB::SUSBDeviceInfo> m_deniedDevice;
    EProbeState m_state = STATE_IDLE;
    IProbe* m_listener;
    bool m_usable = false;
    wxString m_verdict;
};

} // namespace Orsk::ProtocolManager

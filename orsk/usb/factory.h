#pragma once

#include <cstdint>
#include <memory>

#include "orsk/core/eventhandlerex.h"
#include "orsk/usb/ifactorycallback.h"
#include "orsk/usb/usbtimer.h"

namespace Orsk::USB {

class CStreamDuplex;
class CUSBMan;
class IUSBBackend;
struct SUSBDeviceFilter;

// The USB layer's face towards the rest of the program: owns the USB manager with its 20
// ports, posts the manager's device reports as events along its delegate chain, and opens
// streams on matching devices. One factory at a time; GUI thread.
class CFactory : public CEventHandlerEx, public IFactoryCallback {
public:
    static constexpr int kPortCount = 20;

    // Over the backend chosen for the program (MakeUSBBackend).
    CFactory(wxEvtHandler* parent, int id);
    // Tests hold the manager's timers and fire them by hand.
    CFactory(wxEvtHandler* parent, int id, std::unique_ptr<IUSBBackend> backend,
             CUSBTimer::EMode timers = CUSBTimer::MODE_RUNNING);
    ~CFactory() override;

    // The factory that exists, or null.
    static CFactory* GetInstance();
    CUSBMan& GetUSBMan() { return *m_usbMan; }

    // A stream opened on the first free matching device that is not busy, over all the
    // ports; else null with noWait, or a stream that waits for such a device.
    std::unique_ptr<CStreamDuplex> OpenStream(const SUSBDeviceFilter& filter, wxEvtHandler* handler, int id, bool noWait);
    // Keeps OpenStream from choosing the port's device.
    void SetDeviceBusy(std::uint8_t port);
    void PostEvent(wxEventType type, std::uint8_t port, const wxString& text);

    void OnDeviceArrived(std::uint8_t port) override;
    void OnDeviceRemoved(std::uint8_t port) override;
    void OnDeviceError(std::uint8_t port, const SResult& result) override;
    void OnError(const SResult& result) override;

private:
    std::unique_ptr<CUSBMan> m_usbMan;
};

} // namespace Orsk::USB

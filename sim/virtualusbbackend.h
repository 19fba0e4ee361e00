#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/usbconfig.h"
#include "sim/instrumentprofile.h"

namespace Sim {

class CTaskThread;
class CVirtualUSBDevice;

// The virtual instrument behind the platform backend interface: a bus on which tests plug
// and unplug virtual instruments of any interface class, put the computer to sleep and
// wake it. Transfers complete on the backend's own I/O thread, as a real backend's do.
class CVirtualUSBBackend : public Orsk::USB::IUSBBackend {
public:
    CVirtualUSBBackend();
    ~CVirtualUSBBackend() override;

    // A new instrument on the bus (path "virtual:N"); the listener hears of the change.
    std::shared_ptr<CVirtualUSBDevice> Plug(SInstrumentProfile profile = SInstrumentProfile::Generic(),
                                            const Orsk::USB::SGuid& interfaceClass = Orsk::USB::kGuidWinUSB);
    // Pulls the cable: pending transfers end with ENODEV.
    void Unplug(CVirtualUSBDevice& device);
    // Plugs the same instrument back in, under the same path.
    void Replug(CVirtualUSBDevice& device);
    void Suspend();
    void Resume();
    // Enumeration of the interface class fails with the error (0: works again).
    void FailEnumeration(const Orsk::USB::SGuid& interfaceClass, uint32_t error);

    wxString GetName() const override { return "virtual"; }
    void SetListener(Orsk::USB::IUSBBackendListener* listener) override;
    uint32_t Enumerate(const Orsk::USB::SGuid& interfaceClass, std::vector<wxString>& paths) override;
    SOpenResult Open(const wxString& path, EOpenMode mode) override;

private:
    void Changed();

    std::shared_ptr<CTaskThread> m_io;
    std::mutex m_lock;
    Orsk::USB::IUSBBackendListener* m_listener = nullptr;
    std::vector<std::shared_ptr<CVirtualUSBDevice>> m_devices;
    std::vector<std::pair<Orsk::USB::SGuid, uint32_t>> m_enumerationFailures;
    int m_nextPath = 1;
};

} // namespace Sim

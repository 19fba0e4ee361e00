#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/instrumentprofile.h"

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace Sim {
class CVirtualUSBBackend;
class CVirtualUSBDevice;
}

namespace Sorvel::Test {

class CUsbfsDevice;

// A USB bus that libusb sees as the system's own: a umockdev testbed (sysfs, device
// nodes, uevents) whose devices are described by files beside the tests, with virtual
// instruments behind the device nodes of the maker's devices. The process must run under
// umockdev-wrapper.
//
// A description is umockdev's device format with placeholders the bus fills in: {VID} and
// {VID_LE} (the maker's vendor id, as text and as descriptor bytes), {PORT}, {DEVNUM} and
// {DEVNUM3} (the device's port and address on bus 1); lines starting with '#' are notes.
class CEmulatedUSBBus {
public:
    struct SDevice {
        std::string sysPath;
        std::string node;                 // /dev/bus/usb/001/DDD
        std::unique_ptr<CUsbfsDevice> usbfs; // null for a device without an instrument
    };

    CEmulatedUSBBus();
    ~CEmulatedUSBBus();

    // Plugs a device of the description in at the next port; with a profile, the virtual
    // instrument of that profile answers on its node (the description's descriptors must
    // be the instrument's).
    SDevice& Plug(const std::string& description, const Sim::SInstrumentProfile* profile = nullptr);
    // Pulls the device's cable: its node answers ENODEV, then it leaves sysfs with a
    // "remove" uevent.
    void Unplug(SDevice& device);
    // Takes away every permission on the device's node.
    void DenyAccess(const SDevice& device);
    static bool InMockEnvironment();

private:
    std::string Fill(const std::string& description, int port) const;

    UMockdevTestbed* m_testbed;
    std::unique_ptr<Sim::CVirtualUSBBackend> m_virtualBus;
    std::vector<std::unique_ptr<SDevice>> m_devices;
    int m_nextPort = 1;
};

} // namespace Sorvel::Test

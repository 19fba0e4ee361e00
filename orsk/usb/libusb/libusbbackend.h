#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "orsk/usb/iusbbackend.h"

struct libusb_context;
struct libusb_device;

namespace Orsk::USB {

// The platform backend for real instruments, over libusb-1.0. Every device of the maker's
// vendor id is found under the WinUSB interface class (there are no kernel drivers of the
// maker here), with a path "usb:BUS-PORT.PORT...". One event thread completes the
// transfers and delivers hotplug notices; where libusb has no hotplug support the thread
// compares the device list about once a second instead. Busy devices and devices this
// user may not open both answer OPEN_ACCESS_DENIED; the latter is also logged with a
// pointer to the udev rule that grants access.
class CLibUSBBackend : public IUSBBackend {
public:
    CLibUSBBackend();
    ~CLibUSBBackend() override;

    // 0 when libusb started; otherwise every enumeration answers this error.
    std::uint32_t GetInitError() const { return m_initError; }

    wxString GetName() const override { return "libusb"; }
    void SetListener(IUSBBackendListener* listener) override;
    std::uint32_t Enumerate(const SGuid& interfaceClass, std::vector<wxString>& paths) override;
    SOpenResult Open(const wxString& path, EOpenMode mode) override;

    // The path of a device as this backend names it.
    static wxString PathOf(libusb_device* device);

private:
    void RunEvents();
    void Changed();
    std::uint32_t ListPaths(std::vector<wxString>& paths);

    libusb_context* m_context = nullptr;
    std::uint32_t m_initError = 0;
    bool m_hotplug = false;
    int m_hotplugHandle = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_events;
    std::mutex m_listenerLock;
    IUSBBackendListener* m_listener = nullptr;
    std::set<wxString> m_deniedLogged;
};

} // namespace Orsk::USB

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/usb/iusbdevice.h"

namespace Orsk::USB {

struct SGuid;

// Told by a backend what it sees of the platform. Calls may come on any thread (the
// listener hands them to the GUI thread itself), and none comes after
// IUSBBackend::SetListener(nullptr) has returned.
class IUSBBackendListener {
public:
    virtual ~IUSBBackendListener() = default;
    // Some device came or went; a rescan tells which.
    virtual void OnDeviceChange() = 0;
    // The computer is about to sleep / has woken up.
    virtual void OnSuspend() = 0;
    virtual void OnResume() = 0;
};

// The platform layer under the USB manager: device enumeration per interface class,
// exclusive opening, and device-change and power notifications. One backend serves one
// USB manager; the program chooses it when it starts (real instruments, or the virtual
// instrument for tests and demos).
//
// Every operation is called on the GUI thread.
class IUSBBackend {
public:
    enum EOpenMode {
        OPEN_QUERY, // to read the device's description; transfers other than control ones are not used
        OPEN_IO,    // to exchange frames
    };
    enum EOpenStatus { OPEN_OK, OPEN_ACCESS_DENIED, OPEN_FAILED };
    struct SOpenResult {
        EOpenStatus status = OPEN_FAILED;
        std::uint32_t error = 0; // the platform error number when not OPEN_OK
        std::unique_ptr<IUSBDevice> device;
    };

    virtual ~IUSBBackend() = default;

    // A short name for logs ("libusb", "virtual").
    virtual wxString GetName() const = 0;
    // Starts (or, with null, stops) the notifications. Without a listener nothing is told.
    virtual void SetListener(IUSBBackendListener* listener) = 0;
    // The paths of the present devices found under the interface class, in a stable
    // order; a class the platform does not have answers none. Does not block for long. 0,
    // or the platform error when enumeration failed (paths then holds what was found).
    virtual std::uint32_t Enumerate(const SGuid& interfaceClass, std::vector<wxString>& paths) = 0;
    // Opens the device at the path exclusively. OPEN_ACCESS_DENIED when another program
    // holds it or this user may not open it; OPEN_FAILED with the error otherwise (ENODEV
    // when no such device is present). Blocks briefly.
    virtual SOpenResult Open(const wxString& path, EOpenMode mode) = 0;
};

} // namespace Orsk::USB

/*
 * Finds and opens the maker's devices through libusb, naming each by its place on the bus. The
 * constructor starts one event thread, which completes transfers and tells the listener of device
 * changes, from hotplug callbacks or by comparing path lists. Enumeration and opening run on the
 * caller's thread and read the device list afresh, so a path is looked up again at each open. If
 * libusb fails to start, the context stays null, no thread runs, and both calls answer the saved
 * error.
 */
#include "orsk/usb/libusb/libusbbackend.h"

#include <cerrno>
#include <chrono>

#include <libusb.h>
#include <wx/log.h>

#include "orsk/usb/libusb/libusbdevice.h"
#include "orsk/usb/libusb/libusberror.h"
#include "orsk/usb/usbconfig.h"

namespace Orsk::USB {

namespace {

constexpr int kPollIntervalMs = 1000;

// A device whose descriptor cannot be read counts as no instrument.
bool IsInstrument(libusb_device* device)
{
    libusb_device_descriptor descriptor{};
    return libusb_get_device_descriptor(device, &descriptor) == LIBUSB_SUCCESS &&
           descriptor.idVendor == kMakerVendorId;
}

} // namespace

CLibUSBBackend::CLibUSBBackend()
{
    if (const int error = libusb_init(&m_context)) {
        m_initError = ErrnoFromLibUSB(error);
        m_context = nullptr;
        wxLogError("The USB library could not start: %s", libusb_strerror(error));
        return;
    }
    // Registered before the thread starts, because RunEvents reads m_hotplug to choose its way of
    // working. If registration fails, the flag stays false and the thread polls.
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        auto onHotplug = [](libusb_context*, libusb_device*, libusb_hotplug_event, void* self) {
            static_cast<CLibUSBBackend*>(self)->Changed();
            return 0; // stay registered
        };
        m_hotplug = libusb_hotplug_register_callback(
                        m_context,
                        static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                          LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                        LIBUSB_HOTPLUG_NO_FLAGS, kMakerVendorId, LIBUSB_HOTPLUG_MATCH_ANY,
                        LIBUSB_HOTPLUG_MATCH_ANY, onHotplug, this,
                        &m_hotplugHandle) == LIBUSB_SUCCESS;
    }
    m_events = std::thread([this] { RunEvents(); });
}

CLibUSBBackend::~CLibUSBBackend()
{
    if (!m_context)
        return;
    // The flag is set before the interrupt, so the woken loop sees it and ends. The thread must be
    // joined before libusb_exit, since it still uses the context.
    m_stop = true;
    libusb_interrupt_event_handler(m_context);
    m_events.join();
    if (m_hotplug)
        libusb_hotplug_deregister_callback(m_context, m_hotplugHandle);
    libusb_exit(m_context);
}

// Completes transfers and delivers hotplug notices; without hotplug support it looks at
// the device list itself about once a second.
void CLibUSBBackend::RunEvents()
{
    using Clock = std::chrono::steady_clock;
    // The devices present at the start are the baseline, so they are not announced as a change.
    std::vector<wxString> seen;
    if (!m_hotplug)
        ListPaths(seen);
    auto nextPoll = Clock::now() + std::chrono::milliseconds(kPollIntervalMs);
    while (!m_stop) {
        // Waits at most 200 ms, which also bounds how late a due poll is noticed: a change shows
        // after about 1.2 s at worst.
        timeval wait{0, 200000};
        libusb_handle_events_timeout_completed(m_context, &wait, nullptr);
        if (m_hotplug || Clock::now() < nextPoll)
            continue;
        nextPoll = Clock::now() + std::chrono::milliseconds(kPollIntervalMs);
        std::vector<wxString> now;
        ListPaths(now);
        if (now != seen) {
            seen = std::move(now);
            Changed();
        }
    }
}

void CLibUSBBackend::Changed()
{
    // The lock is held during the call, so SetListener(nullptr) returns only after a running
    // notice has ended. A listener must not call SetListener from OnDeviceChange, as the mutex is
    // not recursive.
    std::lock_guard<std::mutex> hold(m_listenerLock);
    if (m_listener)
        m_listener->OnDeviceChange();
}

void CLibUSBBackend::SetListener(IUSBBackendListener* listener)
{
    std::lock_guard<std::mutex> hold(m_listenerLock);
    m_listener = listener;
}

// Bus 1 with ports 2 and 4 gives "usb:1-2.4". Without port numbers the device address stands in:
// address 5 on bus 1 gives "usb:1-a5". Unlike the port form, that one changes when the device is
// plugged in again.
wxString CLibUSBBackend::PathOf(libusb_device* device)
{
    uint8_t ports[8];
    const int count = libusb_get_port_numbers(device, ports, sizeof ports);
    wxString path = wxString::Format("usb:%u-", libusb_get_bus_number(device));
    // The numbers are bytes: streamed as they are they would be characters.
    for (int i = 0; i < count; ++i)
        path << (i ? "." : "") << static_cast<unsigned>(ports[i]);
    if (count <= 0)
        path << "a" << static_cast<unsigned>(libusb_get_device_address(device));
    return path;
}

// Runs on the GUI thread and on the event thread, so it keeps its results in the caller's vector
// and changes no member.
std::uint32_t CLibUSBBackend::ListPaths(std::vector<wxString>& paths)
{
    paths.clear();
    if (!m_context)
        return m_initError;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    if (count < 0)
        return ErrnoFromLibUSB(static_cast<int>(count));
    for (ssize_t i = 0; i < count; ++i) {
        if (IsInstrument(list[i]))
            paths.push_back(PathOf(list[i]));
    }
    // The 1 also drops the list's reference on each device; only path strings are kept.
    libusb_free_device_list(list, 1);
    return 0;
}

std::uint32_t CLibUSBBackend::Enumerate(const SGuid& interfaceClass, std::vector<wxString>& paths)
{
    paths.clear();
    // Every instrument is driven the WinUSB way: libusb talks to its pipes directly.
    if (!(interfaceClass == kGuidWinUSB))
        return 0;
    return ListPaths(paths);
}

IUSBBackend::SOpenResult CLibUSBBackend::Open(const wxString& path, EOpenMode mode)
{
    if (!m_context)
        return {OPEN_FAILED, m_initError, nullptr};
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    if (count < 0)
        return {OPEN_FAILED, ErrnoFromLibUSB(static_cast<int>(count)), nullptr};
    libusb_device_handle* handle = nullptr;
    // Stays as the answer when no device in the list has the path.
    int error = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < count; ++i) {
        if (IsInstrument(list[i]) && PathOf(list[i]) == path) {
            error = libusb_open(list[i], &handle);
            break;
        }
    }
    // An open handle holds its own reference to the device, so the list can go.
    libusb_free_device_list(list, 1);

    // Only OPEN_IO claims the interface. Auto-detach must be set before the claim, which is when
    // libusb takes a kernel driver off the interface.
    if (error == LIBUSB_SUCCESS && mode == OPEN_IO) {
        libusb_set_auto_detach_kernel_driver(handle, 1);
        error = libusb_claim_interface(handle, CLibUSBDevice::kInterface);
        if (error != LIBUSB_SUCCESS) {
            // No device object owns the handle yet, so it is closed here.
            libusb_close(handle);
            handle = nullptr;
        }
    }
    // insert tells whether the path is new, so repeated attempts on one path log the advice once.
    // A busy device gets no such warning, since permissions are not its trouble.
    if (error == LIBUSB_ERROR_ACCESS && m_deniedLogged.insert(path).second) {
        wxLogWarning("This user may not open the instrument at %s: it needs read-write access to the USB device "
                     "node. The udev rule SUBSYSTEM==\"usb\", ATTR{idVendor}==\"%04x\", MODE=\"0660\", "
                     "TAG+=\"uaccess\" in /etc/udev/rules.d/70-sorvel-instruments.rules gives it; see the notes "
                     "on USB under Linux.",
                     path, kMakerVendorId);
    }
    if (error == LIBUSB_ERROR_ACCESS || error == LIBUSB_ERROR_BUSY)
        return {OPEN_ACCESS_DENIED, ErrnoFromLibUSB(error), nullptr};
    if (error != LIBUSB_SUCCESS)
        return {OPEN_FAILED, ErrnoFromLibUSB(error), nullptr};
    // The device object takes over the handle and learns whether the interface was claimed.
    return {OPEN_OK, 0, std::make_unique<CLibUSBDevice>(handle, mode == OPEN_IO)};
}

} // namespace Orsk::USB

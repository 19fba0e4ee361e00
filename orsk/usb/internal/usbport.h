#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "orsk/usb/usbdeviceinfo.h"

namespace Orsk::USB {

class IStreamCallback;
class IUSBDevice;

// One entry of the USB manager's port table: free (no path), assigned (a path and a
// device record) or open (a device handle). Paths, handles and records are written on the
// GUI thread; the I/O threads read them while transfers run and change only the atomics.
struct SUSBPort {
    static constexpr std::size_t kTransferSize = 0xC000;
    static constexpr std::size_t kInterruptSize = 16;

    explicit SUSBPort(std::uint8_t index);
    ~SUSBPort();

    // Back to free: no path, no handle, no record, every flag clear. The buffers stay.
    void Reset();

    const std::uint8_t index;
    wxString path;
    std::unique_ptr<SUSBDeviceInfo> record;
    std::unique_ptr<IUSBDevice> device;
    bool winUsb = true;
    bool open = false;
    bool usesNotifyEvent = false;
    bool notificationsRegistered = false;
    // Kernel-driver path: a read that fails before this moment counts as an empty success.
    std::chrono::steady_clock::time_point firstReadUntil{};
    // Counts the opens of the port, so that work queued for an earlier open is dropped.
    std::atomic<std::uint32_t> generation{0};

    // The open the pending read belongs to, and the pending write's cookie and sequence
    // number: set before the transfer starts, read by its completion.
    std::uint32_t readGeneration = 0;
    std::uint64_t writeCookie = 0;
    std::int32_t writeSequence = -1;

    std::atomic<IStreamCallback*> callback{nullptr};
    std::atomic<bool> readPending{false};
    std::atomic<bool> writePending{false};
    std::atomic<bool> closing{false};

    // One write at a time: WriteAsync waits here for the pending one to complete.
    std::mutex writeLock;
    std::condition_variable writeDone;

    std::vector<std::uint8_t> readBuffer;
    std::vector<std::uint8_t> writeBuffer;
    std::array<std::uint8_t, kInterruptSize> interruptBuffer{};
    std::array<std::uint8_t, kInterruptSize> notificationBuffer{};
};

} // namespace Orsk::USB

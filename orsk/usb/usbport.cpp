/*
 * Sets up a port's state with both transfer buffers at full size, and returns it to the unassigned
 * state.
 */
#include "orsk/usb/internal/usbport.h"

#include "orsk/usb/iusbdevice.h"

namespace Orsk::USB {

SUSBPort::SUSBPort(std::uint8_t portIndex)
    : index(portIndex), readBuffer(kTransferSize), writeBuffer(kTransferSize)
{
}

SUSBPort::~SUSBPort() = default;

void SUSBPort::Reset()
{
    path.clear();
    record.reset();
    device.reset();
    winUsb = true;
    open = false;
    usesNotifyEvent = false;
    notificationsRegistered = false;
    firstReadUntil = {};
    callback = nullptr;
    readPending = false;
    closing = false;
    {
        // Changed under the lock, so a writer that has just tested writePending cannot miss the
        // wake-up below.
        std::lock_guard<std::mutex> hold(writeLock);
        writePending = false;
    }
    writeDone.notify_all();
}

} // namespace Orsk::USB

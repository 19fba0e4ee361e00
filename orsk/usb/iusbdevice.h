#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "orsk/usb/transfer.h"

namespace Orsk::USB {

struct SSetupPacket;

// One device opened through a platform backend (IUSBBackend::Open). Exclusively held
// until it is closed or destroyed.
//
// Threads: every operation is called on the GUI thread. Completions of the transfers
// started here (CTransferDone) run on the backend's I/O threads, exactly once per started
// transfer, and never inside the call that started it, but for one case: a link whose
// device answers at once (the virtual bus) may complete a bulk write, and the reads that
// take its answer, on the calling thread before StartBulkWrite returns, since waking
// another thread for them would cost more than the answer. When the device is unplugged,
// blocking calls fail with ENODEV and pending transfers complete with ENODEV (or
// ECANCELED); nothing waits forever.
class IUSBDevice {
public:
    enum EPipe { PIPE_INTERRUPT_IN, PIPE_BULK_IN, PIPE_BULK_OUT };

    // Closes the device as Close does.
    virtual ~IUSBDevice() = default;

    // A control transfer on the default pipe. Blocks for at most a second. A device-to-host
    // request takes up to setup.length bytes into data (which offers at least that many);
    // the bytes moved, or the error.
    virtual STransfer ControlTransfer(const SSetupPacket& setup, std::span<std::uint8_t> data) = 0;

    // A request to the kernel-mode driver that serves the device (EDriverRequest). Blocks.
    // A device that no such driver serves answers ENOTSUP.
    virtual STransfer DriverRequest(std::uint32_t code, std::span<const std::uint8_t> in,
                                    std::span<std::uint8_t> out) = 0;

    // Finds the interrupt-in, bulk-in and bulk-out pipes of the device's interface (the
    // WinUSB path needs all three) and makes bulk-out writes that fill whole packets end
    // with a zero-length packet. 0, or the error (ENXIO when a pipe is missing).
    virtual std::uint32_t SetUpPipes() = 0;

    // Starts a read of at most buffer.size() bytes on the bulk-in pipe (one transfer: one
    // frame of the instrument). The buffer stays the caller's and valid until the
    // completion. 0 when started, else the error and no completion follows.
    virtual std::uint32_t StartBulkRead(std::span<std::uint8_t> buffer, CTransferDone done) = 0;
    // Starts a write of the data as one transfer on the bulk-out pipe; a length that is a
    // whole multiple of the pipe's packet size is ended by a zero-length packet. The data
    // must stay valid until the completion. 0 when started, else the error.
    virtual std::uint32_t StartBulkWrite(std::span<const std::uint8_t> data, CTransferDone done) = 0;
    // Writes the data and returns when it is written or after timeoutMs (ETIMEDOUT). Its
    // completion is not reported anywhere else.
    virtual STransfer BulkWriteSync(std::span<const std::uint8_t> data, unsigned timeoutMs) = 0;
    // Starts a read of at most buffer.size() bytes on the interrupt-in pipe.
    virtual std::uint32_t StartInterruptRead(std::span<std::uint8_t> buffer, CTransferDone done) = 0;

    // The kernel driver's notification signal: after DRIVER_REGISTER_EVENT it is called on
    // an I/O thread whenever notifications wait; never after DRIVER_UNREGISTER_EVENT or
    // Close has returned.
    virtual void SetNotificationSignal(std::function<void()> signal) = 0;

    // Cancels the pipe's pending transfers; their completions follow with ECANCELED. Does
    // not wait.
    virtual void Abort(EPipe pipe) = 0;
    // Cancels every pending transfer and waits until every completion has returned: after
    // Close no completion and no signal runs. Calling it again does nothing.
    virtual void Close() = 0;
};

} // namespace Orsk::USB

// The I/O half of the USB manager: opening and closing ports, bulk transfers and their
// completions.
#include <cerrno>
#include <cstring>
#include <thread>

#include "orsk/usb/driverrequest.h"
#include "orsk/usb/ifactorycallback.h"
#include "orsk/usb/internal/sequencecounter.h"
#include "orsk/usb/internal/usbport.h"
#include "orsk/usb/istreamcallback.h"
#include "orsk/usb/iusbdevice.h"
#include "orsk/usb/result.h"
#include "orsk/usb/usbman.h"
#include "orsk/usb/xusbexception.h"

namespace Orsk::USB {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The control protocol's version query: the instrument answers it whatever it is doing,
// which completes a read that is still pending when a port closes.
constexpr std::array<std::uint8_t, 18> kVersionQuery{0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x07, 0x00,
                                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x47, 0xD3};
constexpr int kFirstReadGraceMs = 50;
constexpr int kNotificationDrainLimit = 1024;

// A failure that says the device has gone or the transfer was called off: the removal or
// the close that caused it reports what matters.
bool IsGoneOrCancelled(std::uint32_t error) { return error == ENODEV || error == ECANCELED; }

std::array<std::uint8_t, 8> SignalName(std::uint8_t port)
{
    std::array<std::uint8_t, 8> name{};
    name[0] = port;
    return name;
}

} // namespace

SUSBPort& CUSBMan::OpenedPort(std::uint8_t port, std::int32_t failure) const
{
    SUSBPort* p = Port(port);
    if (!p || !p->open || !p->device)
        throw XUSBException(failure, ENODEV);
    return *p;
}

void CUSBMan::OpenPort(std::uint8_t port, IStreamCallback* callback, bool startReading)
{
    SUSBPort* p = Port(port);
    if (!p || p->path.empty())
        throw XUSBException(RESULT_OPEN_FAILED, ENODEV);
    if (p->open)
        throw XUSBException(RESULT_OPEN_FAILED, EBUSY);
    p->callback = callback;

    IUSBBackend::SOpenResult opened = m_backend->Open(p->path, IUSBBackend::OPEN_IO);
    if (opened.status == IUSBBackend::OPEN_ACCESS_DENIED) {
        if (p->record)
            p->record->SetBusy(true);
        m_callback->OnDeviceError(port, {RESULT_ACCESS_DENIED, opened.error});
        throw XUSBException(RESULT_ACCESS_DENIED, 0);
    }
    if (opened.status != IUSBBackend::OPEN_OK)
        throw XUSBException(RESULT_OPEN_FAILED, opened.error);
    p->device = std::move(opened.device);

    try {
        if (p->winUsb) {
            if (const std::uint32_t error = p->device->SetUpPipes())
                throw XUSBException(RESULT_OPEN_FAILED, error);
        } else if (p->usesNotifyEvent) {
            OpenNotifications(*p);
        }
    } catch (const XUSBException&) {
        ReleaseDevice(*p);
        throw;
    }

    p->open = true;
    p->closing = false;
    p->readPending = false;
    p->writePending = false;
    ++p->generation;
    if (p->winUsb)
        ArmInterruptRead(*p);
    if (!startReading)
        return;
    if (!p->winUsb)
        p->firstReadUntil = steady_clock::now() + milliseconds(kFirstReadGraceMs);
    try {
        ReadAsync(port);
    } catch (const XUSBException&) {
        ReleaseDevice(*p);
        throw;
    }
}

// Kernel-driver path: what the driver held before the open is stale; then the driver
// signals whenever new notifications wait.
void CUSBMan::OpenNotifications(SUSBPort& p)
{
    std::array<std::uint8_t, SUSBPort::kInterruptSize> stale{};
    for (int i = 0; i < kNotificationDrainLimit; ++i) {
        const STransfer t = p.device->DriverRequest(DRIVER_READ_NOTIFICATION, {}, stale);
        if (!t.Ok())
            throw XUSBException(RESULT_INTERRUPT_FAILED, t.error);
        if (t.bytes == 0)
            break;
    }
    p.device->SetNotificationSignal([this, &p] { DrainNotifications(p); });
    const auto name = SignalName(p.index);
    const STransfer registered = p.device->DriverRequest(DRIVER_REGISTER_EVENT, name, {});
    if (!registered.Ok())
        throw XUSBException(RESULT_REGISTER_EVENT_FAILED, registered.error);
    p.notificationsRegistered = true;
}

void CUSBMan::DrainNotifications(SUSBPort& p)
{
    for (;;) {
        const STransfer t = p.device->DriverRequest(DRIVER_READ_NOTIFICATION, {}, p.notificationBuffer);
        IStreamCallback* stream = p.callback;
        if (!t.Ok()) {
            if (stream && !p.closing)
                stream->OnInterruptData({RESULT_INTERRUPT_FAILED, t.error}, nullptr, 0);
            return;
        }
        if (t.bytes == 0)
            return;
        if (stream && !p.closing)
            stream->OnInterruptData({RESULT_SUCCESS, 0}, p.notificationBuffer.data(), t.bytes);
    }
}

void CUSBMan::ArmInterruptRead(SUSBPort& p)
{
    // A read that cannot start ends the interrupt reads of this open.
    p.device->StartInterruptRead(p.interruptBuffer, [this, &p](const STransfer& t) {
        if (!t.Ok() || p.closing)
            return;
        IStreamCallback* stream = p.callback;
        if (t.bytes > 0 && stream)
            stream->OnInterruptData({RESULT_SUCCESS, 0}, p.interruptBuffer.data(), t.bytes);
        ArmInterruptRead(p);
    });
}

bool CUSBMan::ReadAsync(std::uint8_t port)
{
    SUSBPort& p = OpenedPort(port, RESULT_READ_FAILED);
    if (p.readPending.exchange(true))
        throw XUSBException(RESULT_READ_PENDING, 0);
    p.readGeneration = p.generation;
    if (const std::uint32_t error = StartRead(p)) {
        p.readPending = false;
        throw XUSBException(RESULT_READ_FAILED, error);
    }
    return true;
}

// What a transfer needs to know of its start is kept in the port (one read and one write
// at a time), so that its completion fits the callback without a heap block per transfer.
std::uint32_t CUSBMan::StartRead(SUSBPort& p)
{
    return p.device->StartBulkRead(p.readBuffer, [this, &p](const STransfer& t) { OnReadDone(p, t); });
}

// The stream has its own copy of the bytes once OnReadData returns, so the next read
// starts here at once, without a round through the GUI thread.
void CUSBMan::OnReadDone(SUSBPort& p, const STransfer& t)
{
    const std::uint32_t generation = p.readGeneration;
    const bool firstRead = !p.winUsb && steady_clock::now() < p.firstReadUntil;
    p.readPending = false;
    if (p.closing)
        return;
    IStreamCallback* stream = p.callback;
    if (t.Ok()) {
        if (t.bytes > 0 && stream)
            stream->OnReadData({RESULT_SUCCESS, 0}, p.readBuffer.data(), t.bytes);
    } else if (!firstRead) {
        // Reading stops here until the port is opened again. A gone device is reported by
        // the removal; any other failure would otherwise leave the link silent.
        if (stream && !IsGoneOrCancelled(t.error))
            stream->OnError({RESULT_READ_FAILED, t.error});
        return;
    }
    RestartRead(p, generation);
}

// In the read's completion. Closing the port waits for the completion that runs this, so
// the device is still there; a close under way refuses the new read, which ends reading.
void CUSBMan::RestartRead(SUSBPort& p, std::uint32_t generation)
{
    if (p.closing || p.generation != generation || p.readPending.exchange(true))
        return;
    p.readGeneration = generation;
    const std::uint32_t error = StartRead(p);
    if (!error)
        return;
    p.readPending = false;
    // Reading has stopped: the link is deaf until the port opens again.
    IStreamCallback* stream = p.callback;
    if (stream && !p.closing && !IsGoneOrCancelled(error))
        stream->OnError({RESULT_READ_FAILED, error});
}

std::int32_t CUSBMan::WriteAsync(std::uint8_t port, const std::uint8_t* data, std::size_t length,
                                 std::uint64_t cookie)
{
    if (length > SUSBPort::kTransferSize)
        throw XUSBException(RESULT_WRITE_FAILED, EMSGSIZE);
    SUSBPort& p = OpenedPort(port, RESULT_WRITE_FAILED);
    {
        // One write at a time; a write that never completes must not hang the caller.
        std::unique_lock<std::mutex> hold(p.writeLock);
        if (!p.writeDone.wait_for(hold, milliseconds(m_writeWaitMs), [&p] { return !p.writePending; }))
            throw XUSBException(RESULT_WRITE_FAILED, ETIMEDOUT);
        p.writePending = true;
    }
    const std::int32_t sequence = CSequenceCounter::Shared().Next();
    p.writeCookie = cookie;
    p.writeSequence = sequence;
    std::memcpy(p.writeBuffer.data(), data, length);
    // A link that answers at once completes the write, and the read of its answer, before
    // this returns: nothing below may rely on the write still pending.
    const std::uint32_t error = p.device->StartBulkWrite(std::span<const std::uint8_t>(p.writeBuffer.data(), length),
                                                         [this, &p](const STransfer& t) { OnWriteDone(p, t); });
    if (error) {
        {
            std::lock_guard<std::mutex> hold(p.writeLock);
            p.writePending = false;
        }
        p.writeDone.notify_all();
        throw XUSBException(RESULT_WRITE_FAILED, error);
    }
    return sequence;
}

void CUSBMan::OnWriteDone(SUSBPort& p, const STransfer& t)
{
    IStreamCallback* stream = p.callback;
    if (stream && !p.closing) {
        const SResult result = t.Ok() ? SResult{RESULT_SUCCESS, 0} : SResult{RESULT_WRITE_FAILED, t.error};
        stream->OnWriteComplete(result, t.bytes, p.writeCookie, p.writeSequence);
    }
    {
        std::lock_guard<std::mutex> hold(p.writeLock);
        p.writePending = false;
    }
    p.writeDone.notify_all();
}

std::uint32_t CUSBMan::WriteSync(std::uint8_t port, const std::uint8_t* data, std::uint32_t length)
{
    if (length > SUSBPort::kTransferSize)
        throw XUSBException(RESULT_WRITE_FAILED, EMSGSIZE);
    SUSBPort& p = OpenedPort(port, RESULT_WRITE_FAILED);
    {
        std::unique_lock<std::mutex> hold(p.writeLock);
        if (!p.writeDone.wait_for(hold, milliseconds(kSyncWriteWaitMs), [&p] { return !p.writePending; }))
            throw XUSBException(RESULT_WRITE_FAILED, EBUSY);
    }
    const STransfer t = p.device->BulkWriteSync(std::span<const std::uint8_t>(data, length), static_cast<unsigned>(m_writeWaitMs));
    if (!t.Ok() || t.bytes == 0)
        throw XUSBException(RESULT_WRITE_FAILED, t.Ok() ? EIO : t.error);
    return t.bytes;
}

void CUSBMan::Cancel(std::uint8_t port)
{
    SUSBPort* p = Port(port);
    if (!p || !p->device)
        return;
    if (p->writePending)
        p->device->Abort(IUSBDevice::PIPE_BULK_OUT);
    if (!p->readPending)
        return;
    // The instrument's answer completes the read. Should the query not go out, closing
    // the device cancels the read all the same.
    try {
        if (WriteSync(port, kVersionQuery.data(), kVersionQuery.size()) != kVersionQuery.size())
            return;
    } catch (const XUSBException&) {
        return;
    }
    const auto until = steady_clock::now() + milliseconds(kCloseReadWaitMs);
    while (p->readPending && steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(5));
}

void CUSBMan::ClosePort(std::uint8_t port)
{
    SUSBPort* p = Port(port);
    if (!p || !p->open || !p->device)
        return;
    p->closing = true;
    if (p->readPending || p->writePending)
        Cancel(port);
    STransfer unregistered;
    if (p->notificationsRegistered) {
        const auto name = SignalName(port);
        unregistered = p->device->DriverRequest(DRIVER_UNREGISTER_EVENT, name, {});
    }
    ReleaseDevice(*p);
    // The port stays assigned: its device is still present and may be opened again.
    if (!unregistered.Ok())
        throw XUSBException(RESULT_UNREGISTER_EVENT_FAILED, unregistered.error);
}

// Closes the handle (which waits for the last completion) and clears the I/O state;
// closing stays set until the next open, so that nothing late is reported.
void CUSBMan::ReleaseDevice(SUSBPort& p)
{
    p.closing = true;
    if (p.device)
        p.device->Close();
    p.device.reset();
    p.open = false;
    p.notificationsRegistered = false;
    p.firstReadUntil = {};
    p.readPending = false;
    {
        std::lock_guard<std::mutex> hold(p.writeLock);
        p.writePending = false;
    }
    p.writeDone.notify_all();
}

} // namespace Orsk::USB

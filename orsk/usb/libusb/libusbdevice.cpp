/*
 * Runs a USB device through libusb: control transfers block, while bulk and interrupt transfers
 * are started and report through a callback. SetUpPipes finds the endpoint addresses that the
 * Start calls and BulkWriteSync hand to Submit, so it has to succeed before them. Submit enters
 * each accepted transfer in m_inFlight under m_lock; OnTransferDone passes the outcome to the
 * caller, and Finished then drops the entry. Abort and Close cancel by walking that set.
 */
#include "orsk/usb/libusb/libusbdevice.h"

#include <cerrno>
#include <chrono>

#include <libusb.h>

#include "orsk/usb/libusb/libusberror.h"
#include "orsk/usb/setuppacket.h"

namespace Orsk::USB {

namespace {

constexpr unsigned kControlTimeoutMs = 1000;

} // namespace

// The user_data of one transfer. Submit allocates it; OnTransferDone deletes it, or Submit itself
// when libusb refuses the transfer.
struct CLibUSBDevice::SInFlight {
    CLibUSBDevice* device;
    CTransferDone done;
};

CLibUSBDevice::CLibUSBDevice(libusb_device_handle* handle, bool claimed) : m_handle(handle), m_claimed(claimed) {}

CLibUSBDevice::~CLibUSBDevice() { Close(); }

STransfer CLibUSBDevice::ControlTransfer(const SSetupPacket& setup, std::span<std::uint8_t> data)
{
    if (!m_handle)
        return {ENODEV, 0};
    // The byte count comes from setup.length, not from data.size(), so data must have room for
    // that many bytes.
    const int result = libusb_control_transfer(m_handle, setup.requestType, setup.request, setup.value, setup.index,
                                               data.data(), setup.length, kControlTimeoutMs);
    // A negative result is a libusb error code; otherwise it is the number of bytes moved, which
    // may be less than setup.length.
    if (result < 0)
        return {ErrnoFromLibUSB(result), 0};
    return {0, static_cast<std::uint32_t>(result)};
}

STransfer CLibUSBDevice::DriverRequest(std::uint32_t, std::span<const std::uint8_t>, std::span<std::uint8_t>)
{
    return {ENOTSUP, 0};
}

// Looks only at alternate setting 0 of the interface. Where several endpoints fit one pipe the
// last one wins, and an address still 0 means none was found, which gives ENXIO.
std::uint32_t CLibUSBDevice::SetUpPipes()
{
    if (!m_handle)
        return ENODEV;
    libusb_config_descriptor* config = nullptr;
    if (const int error = libusb_get_active_config_descriptor(libusb_get_device(m_handle), &config))
        return ErrnoFromLibUSB(error);
    if (config->bNumInterfaces > kInterface && config->interface[kInterface].num_altsetting > 0) {
        const libusb_interface_descriptor& alt = config->interface[kInterface].altsetting[0];
        for (int i = 0; i < alt.bNumEndpoints; ++i) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[i];
            // The type sits in the low bits of bmAttributes, the direction in the top bit of the
            // address: bulk 0x81 becomes m_bulkIn, bulk 0x02 becomes m_bulkOut.
            const int type = ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
            if (type == LIBUSB_TRANSFER_TYPE_INTERRUPT)
                m_interruptIn = ep.bEndpointAddress;
            else if (type == LIBUSB_TRANSFER_TYPE_BULK && (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN))
                m_bulkIn = ep.bEndpointAddress;
            else if (type == LIBUSB_TRANSFER_TYPE_BULK)
                m_bulkOut = ep.bEndpointAddress;
        }
    }
    libusb_free_config_descriptor(config);
    return m_interruptIn && m_bulkIn && m_bulkOut ? 0 : ENXIO;
}

// A return of 0 means done will be called once, on the event thread; any other value means it
// never will. The data must stay valid until that call.
std::uint32_t CLibUSBDevice::Submit(unsigned char endpoint, bool interrupt, std::uint8_t* data, std::size_t length,
                                    CTransferDone done, libusb_transfer** submitted)
{
    // Held until the transfer is in m_inFlight: one that completes at once waits in Finished for
    // its entry to exist, and Close cannot miss one being submitted.
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_closing || !m_handle)
        return ENODEV;
    if (endpoint == 0)
        return ENXIO;
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    if (!transfer)
        return ENOMEM;
    auto* inFlight = new SInFlight{this, std::move(done)};
    const int size = static_cast<int>(length);
    // The final 0 means no timeout, so a transfer ends only by completing, failing or being
    // cancelled.
    if (interrupt)
        libusb_fill_interrupt_transfer(transfer, m_handle, endpoint, data, size, &OnTransferDone, inFlight, 0);
    else
        libusb_fill_bulk_transfer(transfer, m_handle, endpoint, data, size, &OnTransferDone, inFlight, 0);
    // A write that fills its last packet is ended by a zero-length packet, so the
    // instrument sees where the frame ends.
    if (!(endpoint & LIBUSB_ENDPOINT_IN))
        transfer->flags |= LIBUSB_TRANSFER_ADD_ZERO_PACKET;
    // A refused transfer gets no callback, so both allocations are released here.
    if (const int error = libusb_submit_transfer(transfer)) {
        delete inFlight;
        libusb_free_transfer(transfer);
        return ErrnoFromLibUSB(error);
    }
    m_inFlight.insert(transfer);
    if (submitted)
        *submitted = transfer;
    return 0;
}

// On the backend's event thread.
void CLibUSBDevice::OnTransferDone(libusb_transfer* transfer)
{
    auto* inFlight = static_cast<SInFlight*>(transfer->user_data);
    const std::uint32_t error = ErrnoFromTransferStatus(transfer->status);
    // Called without m_lock, so done may start the next transfer. This one is still in m_inFlight,
    // so Close cannot return while done runs; for the same reason done must not call Close.
    inFlight->done({error, error ? 0u : static_cast<std::uint32_t>(transfer->actual_length)});
    inFlight->device->Finished(transfer);
    delete inFlight;
}

void CLibUSBDevice::Finished(libusb_transfer* transfer)
{
    // Notified under the lock: once Close sees no transfer in flight it may destroy this
    // object, condition included, so nothing may touch it after the lock is released.
    std::lock_guard<std::mutex> hold(m_lock);
    m_inFlight.erase(transfer);
    // Erased and freed under one lock, so a pointer found in m_inFlight while holding m_lock can
    // still be cancelled.
    libusb_free_transfer(transfer);
    m_idle.notify_all();
}

std::uint32_t CLibUSBDevice::StartBulkRead(std::span<std::uint8_t> buffer, CTransferDone done)
{
    return Submit(m_bulkIn, false, buffer.data(), buffer.size(), std::move(done));
}

std::uint32_t CLibUSBDevice::StartBulkWrite(std::span<const std::uint8_t> data, CTransferDone done)
{
    // libusb takes a mutable buffer for either direction; it does not write to an OUT one.
    return Submit(m_bulkOut, false, const_cast<std::uint8_t*>(data.data()), data.size(), std::move(done));
}

// Must not run on the event thread, which has to deliver the completion this waits for.
STransfer CLibUSBDevice::BulkWriteSync(std::span<const std::uint8_t> data, unsigned timeoutMs)
{
    struct SWait {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        STransfer result;
    };
    // Shared with the callback, whose own reference keeps the lock and condition alive if this
    // call returns before notify_all has finished.
    auto wait = std::make_shared<SWait>();
    libusb_transfer* transfer = nullptr;
    const std::uint32_t error = Submit(m_bulkOut, false, const_cast<std::uint8_t*>(data.data()), data.size(),
                                       [wait](const STransfer& t) {
                                           std::lock_guard<std::mutex> hold(wait->lock);
                                           wait->result = t;
                                           wait->finished = true;
                                           wait->done.notify_all();
                                       },
                                       &transfer);
    if (error)
        return {error, 0};
    std::unique_lock<std::mutex> hold(wait->lock);
    if (wait->done.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return wait->finished; }))
        return wait->result;
    hold.unlock();
    {
        std::lock_guard<std::mutex> inFlight(m_lock);
        // The transfer may have completed and been freed since the wait timed out; only one still
        // in the set may be cancelled.
        if (m_inFlight.count(transfer))
            libusb_cancel_transfer(transfer);
    }
    // The caller's data must stay untouched until libusb has let go of it.
    hold.lock();
    // No time limit: a cancelled transfer also ends in the callback. A write that completes just
    // after the deadline is still reported as ETIMEDOUT with 0 bytes.
    wait->done.wait(hold, [&] { return wait->finished; });
    return {ETIMEDOUT, 0};
}

std::uint32_t CLibUSBDevice::StartInterruptRead(std::span<std::uint8_t> buffer, CTransferDone done)
{
    return Submit(m_interruptIn, true, buffer.data(), buffer.size(), std::move(done));
}

// Only requests the cancellation and returns; each transfer's done still follows on the event
// thread.
void CLibUSBDevice::Abort(EPipe pipe)
{
    const unsigned char endpoint = pipe == PIPE_BULK_OUT ? m_bulkOut : pipe == PIPE_BULK_IN ? m_bulkIn : m_interruptIn;
    std::lock_guard<std::mutex> hold(m_lock);
    for (libusb_transfer* transfer : m_inFlight) {
        if (transfer->endpoint == endpoint)
            libusb_cancel_transfer(transfer);
    }
}

void CLibUSBDevice::Close()
{
    {
        std::unique_lock<std::mutex> hold(m_lock);
        if (!m_handle)
            return;
        // The wait below gives up m_lock, and a callback may then try to start another transfer.
        // With this set, Submit answers ENODEV, so m_inFlight can run empty.
        m_closing = true;
        for (libusb_transfer* transfer : m_inFlight)
            libusb_cancel_transfer(transfer);
        m_idle.wait(hold, [this] { return m_inFlight.empty(); });
    }
    // The interface has to be released while the handle is still open. The null handle afterwards
    // makes a second Close, such as the destructor's, return at once.
    if (m_claimed)
        libusb_release_interface(m_handle, kInterface);
    libusb_close(m_handle);
    m_handle = nullptr;
}

} // namespace Orsk::USB

#include "tests/orsk/usb/libusb/usbfsdevice.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include <sys/ioctl.h>

#include <linux/usb/ch9.h>
#include <linux/usbdevice_fs.h>
#include <umockdev.h>

#include "orsk/usb/setuppacket.h"

namespace Sorvel::Test {

using Orsk::USB::IUSBDevice;
using Orsk::USB::STransfer;

namespace {

// What a current kernel's usbfs offers on a host controller with scatter-gather (any
// xHCI): a whole transfer in one URB, zero-length packets on request, reaping after a
// disconnect.
constexpr std::uint32_t kCapabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                        USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_BULK_SCATTER_GATHER |
                                        USBDEVFS_CAP_REAP_AFTER_DISCONNECT;

// The client's memory at the argument, copied here; written back when the ioctl completes.
UMockdevIoctlData* Resolve(UMockdevIoctlData* data, std::size_t offset, std::size_t length)
{
    return umockdev_ioctl_data_resolve(data, offset, length, nullptr);
}

// The kernel's URB status for a transfer's outcome.
int UrbStatus(const STransfer& transfer, bool discarded)
{
    if (discarded || transfer.error == ECANCELED)
        return -ENOENT;
    return -static_cast<int>(transfer.error);
}

} // namespace

struct CUsbfsDevice::SUrb {
    SUrb(UMockdevIoctlClient* owner, UMockdevIoctlData* resolved) : client(owner), urb(resolved) {}
    ~SUrb()
    {
        if (buffer)
            g_object_unref(buffer);
        g_object_unref(urb);
    }
    SUrb(const SUrb&) = delete;
    SUrb& operator=(const SUrb&) = delete;

    usbdevfs_urb& Get() const { return *reinterpret_cast<usbdevfs_urb*>(urb->data); }
    std::span<std::uint8_t> Data() const
    {
        return buffer ? std::span<std::uint8_t>(buffer->data, static_cast<std::size_t>(buffer->data_len))
                      : std::span<std::uint8_t>();
    }

    UMockdevIoctlClient* const client;
    UMockdevIoctlData* const urb;      // the client's usbdevfs_urb
    UMockdevIoctlData* buffer = nullptr; // the memory its buffer points to
    Sim::Bytes frame;                  // a bulk-out frame on its way to the instrument
    // What an IN pipe receives on the instrument's thread; copied into the client's buffer
    // under the lock when the URB finishes, so no thread writes umockdev's copy unlocked.
    Sim::Bytes received;
    bool discarded = false;
};

CUsbfsDevice::CUsbfsDevice(std::shared_ptr<Sim::CVirtualUSBDevice> instrument,
                           std::unique_ptr<IUSBDevice> link, std::uint16_t packetSize)
    : m_handler(umockdev_ioctl_base_new()), m_instrument(std::move(instrument)), m_link(std::move(link)),
      m_packetSize(packetSize)
{
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&CUsbfsDevice::HandleIoctl), this);
    g_signal_connect(m_handler, "client-vanished", G_CALLBACK(&CUsbfsDevice::ClientVanished), this);
}

CUsbfsDevice::~CUsbfsDevice()
{
    g_signal_handlers_disconnect_by_data(m_handler, this);
    m_link->Close();
    g_object_unref(m_handler);
}

void CUsbfsDevice::RefuseClaims(int error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_claimRefusal = error;
}

void CUsbfsDevice::Unplug()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_gone = true;
    m_openFrame.clear();
}

std::vector<unsigned long> CUsbfsDevice::GetUnservedRequests() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_unserved;
}

int CUsbfsDevice::HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<CUsbfsDevice*>(self)->Serve(client);
    return TRUE;
}

// The descriptor closed: the kernel drops its claims and discards its URBs.
void CUsbfsDevice::ClientVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    auto* device = static_cast<CUsbfsDevice*>(self);
    std::vector<IUSBDevice::EPipe> pipes;
    {
        std::lock_guard<std::mutex> hold(device->m_lock);
        if (device->m_claimant == client)
            device->m_claimant = nullptr;
        for (const CUrbPtr& urb : device->m_inFlight) {
            if (urb->client == client) {
                urb->discarded = true;
                pipes.push_back(device->PipeOf(*urb));
            }
        }
        std::erase_if(device->m_finished, [client](const CUrbPtr& urb) { return urb->client == client; });
    }
    for (IUSBDevice::EPipe pipe : pipes)
        device->m_link->Abort(pipe);
}

void CUsbfsDevice::Serve(UMockdevIoctlClient* client)
{
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    int error = 0;
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* caps = Resolve(arg, 0, sizeof(std::uint32_t));
        std::memcpy(caps->data, &kCapabilities, sizeof kCapabilities);
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(caps);
        return;
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE: {
        UMockdevIoctlData* number = Resolve(arg, 0, sizeof(unsigned));
        unsigned interfaceNumber = 0;
        std::memcpy(&interfaceNumber, number->data, sizeof interfaceNumber);
        g_object_unref(number);
        error = request == USBDEVFS_CLAIMINTERFACE ? Claim(client, interfaceNumber) : Release(client, interfaceNumber);
        break;
    }
    case USBDEVFS_DISCONNECT_CLAIM: {
        UMockdevIoctlData* claim = Resolve(arg, 0, sizeof(usbdevfs_disconnect_claim));
        const unsigned interfaceNumber = reinterpret_cast<usbdevfs_disconnect_claim*>(claim->data)->interface;
        g_object_unref(claim);
        error = Claim(client, interfaceNumber);
        break;
    }
    case USBDEVFS_GETDRIVER: error = ENODATA; break; // no kernel driver is bound
    case USBDEVFS_IOCTL: error = DriverIoctl(arg); break;
    case USBDEVFS_SUBMITURB: {
        error = Submit(client);
        // The instrument's side may finish the URB on its own thread meanwhile, writing the
        // URB's memory under the lock; completing the ioctl copies that memory back.
        std::lock_guard<std::mutex> hold(m_lock);
        umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
        return;
    }
    case USBDEVFS_DISCARDURB: error = Discard(client); break;
    case USBDEVFS_REAPURBNDELAY: Reap(client); return;
    default: {
        std::lock_guard<std::mutex> hold(m_lock);
        m_unserved.push_back(request);
        error = ENOTTY;
    }
    }
    umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
}

// Binding or unbinding a kernel driver: none serves a vendor-class interface, so there is
// nothing to unbind, and binding finds nothing.
int CUsbfsDevice::DriverIoctl(UMockdevIoctlData* arg)
{
    UMockdevIoctlData* resolved = Resolve(arg, 0, sizeof(usbdevfs_ioctl));
    const int code = reinterpret_cast<usbdevfs_ioctl*>(resolved->data)->ioctl_code;
    g_object_unref(resolved);
    if (code == static_cast<int>(USBDEVFS_CONNECT))
        return 0;
    return code == static_cast<int>(USBDEVFS_DISCONNECT) ? ENODATA : ENOTTY;
}

int CUsbfsDevice::Claim(UMockdevIoctlClient* client, unsigned interfaceNumber)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_gone)
        return ENODEV;
    if (interfaceNumber != 0)
        return ENOENT;
    if (m_claimRefusal)
        return m_claimRefusal;
    if (m_claimant && m_claimant != client)
        return EBUSY;
    m_claimant = client;
    return 0;
}

int CUsbfsDevice::Release(UMockdevIoctlClient* client, unsigned interfaceNumber)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_gone)
        return ENODEV;
    if (interfaceNumber != 0 || m_claimant != client)
        return EINVAL;
    m_claimant = nullptr;
    return 0;
}

int CUsbfsDevice::Submit(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* resolved = Resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_urb));
    if (!resolved)
        return EFAULT;
    auto urb = std::make_shared<SUrb>(client, resolved);
    usbdevfs_urb& u = urb->Get();
    if (u.buffer_length < 0)
        return EINVAL;
    if (u.buffer_length > 0) {
        urb->buffer = Resolve(resolved, offsetof(usbdevfs_urb, buffer), static_cast<std::size_t>(u.buffer_length));
        if (!urb->buffer)
            return EFAULT;
    }
    u.status = -EINPROGRESS;
    u.actual_length = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_gone)
            return ENODEV;
        m_inFlight.push_back(urb);
    }
    const int error = u.type == USBDEVFS_URB_TYPE_CONTROL ? StartControl(urb) : StartPipe(urb);
    if (error) {
        std::lock_guard<std::mutex> hold(m_lock);
        std::erase(m_inFlight, urb);
    }
    return error;
}

// The default pipe answers at once: the setup packet leads the buffer, the data stage
// follows it.
int CUsbfsDevice::StartControl(const CUrbPtr& urb)
{
    const std::span<std::uint8_t> data = urb->Data();
    if (data.size() < 8)
        return EINVAL;
    std::array<std::uint8_t, 8> packet{};
    std::copy_n(data.begin(), 8, packet.begin());
    const Orsk::USB::SSetupPacket setup = Orsk::USB::SSetupPacket::FromBytes(packet);
    if (setup.length > data.size() - 8)
        return EINVAL;
    // The instrument takes no host-to-device requests on its default pipe: it stalls them.
    const STransfer transfer =
        setup.IsDeviceToHost() ? m_link->ControlTransfer(setup, data.subspan(8, setup.length)) : STransfer{EPIPE, 0};
    Finish(urb, transfer);
    return 0;
}

int CUsbfsDevice::StartPipe(const CUrbPtr& urb)
{
    const std::span<std::uint8_t> data = urb->Data();
    auto done = [this, urb](const STransfer& transfer) { Finish(urb, transfer); };
    switch (PipeOf(*urb)) {
    case IUSBDevice::PIPE_INTERRUPT_IN:
        urb->received.assign(data.size(), 0);
        return m_link->StartInterruptRead(urb->received, done);
    case IUSBDevice::PIPE_BULK_IN:
        urb->received.assign(data.size(), 0);
        return m_link->StartBulkRead(urb->received, done);
    case IUSBDevice::PIPE_BULK_OUT: break;
    }
    // Only a short packet, or a zero-length one after whole packets, ends a frame.
    const bool ends = data.size() % m_packetSize != 0 || (urb->Get().flags & USBDEVFS_URB_ZERO_PACKET);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_openFrame.insert(m_openFrame.end(), data.begin(), data.end());
        if (ends)
            urb->frame = std::exchange(m_openFrame, {});
    }
    if (!ends) {
        Finish(urb, {0, static_cast<std::uint32_t>(data.size())});
        return 0;
    }
    return m_link->StartBulkWrite(urb->frame, done);
}

IUSBDevice::EPipe CUsbfsDevice::PipeOf(const SUrb& urb) const
{
    const usbdevfs_urb& u = urb.Get();
    if (u.type == USBDEVFS_URB_TYPE_INTERRUPT)
        return IUSBDevice::PIPE_INTERRUPT_IN;
    return (u.endpoint & USB_DIR_IN) ? IUSBDevice::PIPE_BULK_IN : IUSBDevice::PIPE_BULK_OUT;
}

void CUsbfsDevice::Finish(const CUrbPtr& urb, const STransfer& transfer)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto inFlight = std::find(m_inFlight.begin(), m_inFlight.end(), urb);
        if (inFlight == m_inFlight.end())
            return; // its client has gone
        // Aborting one of the instrument's read pipes ends both; the kernel would have
        // cancelled only the URB asked for, so the other read goes on.
        const bool restart = transfer.error == ECANCELED && !urb->discarded && !m_gone &&
                             PipeOf(*urb) != IUSBDevice::PIPE_BULK_OUT;
        if (!restart) {
            usbdevfs_urb& u = urb->Get();
            u.status = UrbStatus(transfer, urb->discarded);
            u.actual_length = static_cast<int>(std::min<std::uint32_t>(transfer.bytes, u.buffer_length));
            const std::size_t received = std::min<std::size_t>(urb->received.size(), std::size_t(u.actual_length));
            std::copy_n(urb->received.begin(), received, urb->Data().begin());
            m_inFlight.erase(inFlight);
            m_finished.push_back(urb);
            return;
        }
    }
    if (const int error = StartPipe(urb))
        Finish(urb, {static_cast<std::uint32_t>(error), 0});
}

int CUsbfsDevice::Discard(UMockdevIoctlClient* client)
{
    std::uintptr_t address = 0;
    std::memcpy(&address, umockdev_ioctl_client_get_arg(client)->data, sizeof address);
    IUSBDevice::EPipe pipe;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto urb = std::find_if(m_inFlight.begin(), m_inFlight.end(), [&](const CUrbPtr& u) {
            return u->client == client && u->urb->client_addr == address;
        });
        if (urb == m_inFlight.end())
            return EINVAL; // already finished: the client reaps it as it is
        (*urb)->discarded = true;
        pipe = PipeOf(**urb);
    }
    m_link->Abort(pipe);
    return 0;
}

void CUsbfsDevice::Reap(UMockdevIoctlClient* client)
{
    CUrbPtr urb;
    bool gone = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto finished =
            std::find_if(m_finished.begin(), m_finished.end(), [client](const CUrbPtr& u) { return u->client == client; });
        if (finished != m_finished.end()) {
            urb = *finished;
            m_finished.erase(finished);
        }
        gone = m_gone;
    }
    if (!urb) {
        umockdev_ioctl_client_complete(client, -1, gone ? ENODEV : EAGAIN);
        return;
    }
    UMockdevIoctlData* slot = Resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*));
    umockdev_ioctl_data_set_ptr(slot, 0, urb->urb);
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(slot);
}

} // namespace Sorvel::Test

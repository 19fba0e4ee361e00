#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "orsk/usb/iusbdevice.h"
#include "sim/bytes.h"

typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace Sim {
class CVirtualUSBDevice;
}

namespace Sorvel::Test {

// The kernel's side of an emulated USB device node: it answers the usbfs requests libusb
// makes on /dev/bus/usb/BBB/DDD with a virtual instrument behind them. Claims are
// exclusive; control URBs are answered from the instrument's USB identity; a bulk-out URB
// carries one frame to the instrument (a URB of whole packets without the zero-packet flag
// leaves the frame open, as on the wire); a bulk-in URB completes with one frame of the
// instrument's; URBs complete in the order they finish and are reaped by the client that
// submitted them. After an unplug every URB in flight completes with ENODEV and every
// further request fails with it, as the kernel does after a disconnect.
//
// Requests arrive on the testbed's worker thread, completions of the instrument's
// transfers on the virtual bus's I/O thread; the state between them is under one lock.
class CUsbfsDevice {
public:
    // Holds the virtual device open for as long as it lives.
    CUsbfsDevice(std::shared_ptr<Sim::CVirtualUSBDevice> instrument, std::unique_ptr<Orsk::USB::IUSBDevice> link,
                 std::uint16_t packetSize);
    ~CUsbfsDevice();

    UMockdevIoctlBase* GetHandler() const { return m_handler; }
    Sim::CVirtualUSBDevice& GetInstrument() const { return *m_instrument; }

    // Claims of the interface fail with the error (0: they succeed again), as when another
    // program holds the device.
    void RefuseClaims(int error);
    // The cable is pulled: URBs in flight end with ENODEV; so does every later request.
    void Unplug();
    // Requests the emulation does not serve, by ioctl number (kept for the failure text).
    std::vector<unsigned long> GetUnservedRequests() const;

private:
    struct SUrb;
    using CUrbPtr = std::shared_ptr<SUrb>;

    static int HandleIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
    static void ClientVanished(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);

    void Serve(UMockdevIoctlClient* client);
    // Each answers the request: 0 or the errno it fails with.
    int DriverIoctl(UMockdevIoctlData* arg);
    int Claim(UMockdevIoctlClient* client, unsigned interfaceNumber);
    int Release(UMockdevIoctlClient* client, unsigned interfaceNumber);
    int Submit(UMockdevIoctlClient* client);
    int Discard(UMockdevIoctlClient* client);
    // Completes the ioctl itself: with a URB, or EAGAIN / ENODEV.
    void Reap(UMockdevIoctlClient* client);

    int StartControl(const CUrbPtr& urb);
    int StartPipe(const CUrbPtr& urb);
    // On any thread: the instrument's side of the URB is over.
    void Finish(const CUrbPtr& urb, const Orsk::USB::STransfer& transfer);
    Orsk::USB::IUSBDevice::EPipe PipeOf(const SUrb& urb) const;

    UMockdevIoctlBase* m_handler;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_instrument;
    std::unique_ptr<Orsk::USB::IUSBDevice> m_link;
    const std::uint16_t m_packetSize;

    mutable std::mutex m_lock;
    UMockdevIoctlClient* m_claimant = nullptr;
    int m_claimRefusal = 0;
    bool m_gone = false;
    std::vector<CUrbPtr> m_inFlight;
    std::deque<CUrbPtr> m_finished;
    Sim::Bytes m_openFrame; // whole packets of a frame whose end has not crossed yet
    std::vector<unsigned long> m_unserved;
};

} // namespace Sorvel::Test

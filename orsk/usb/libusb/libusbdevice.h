#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

#include "orsk/usb/iusbdevice.h"

struct libusb_device_handle;
struct libusb_transfer;

namespace Orsk::USB {

// A device opened through libusb. Transfers are asynchronous and complete on the
// backend's event thread; Close cancels what is in flight and waits for those
// completions before it releases the device.
class CLibUSBDevice : public IUSBDevice {
public:
    // The interface that carries the instrument's pipes.
    static constexpr int kInterface = 0;

    CLibUSBDevice(libusb_device_handle* handle, bool claimed);
    ~CLibUSBDevice() override;

    STransfer ControlTransfer(const SSetupPacket& setup, std::span<std::uint8_t> data) override;
    STransfer DriverRequest(std::uint32_t code, std::span<const std::uint8_t> in,
                            std::span<std::uint8_t> out) override;
    std::uint32_t SetUpPipes() override;
    std::uint32_t StartBulkRead(std::span<std::uint8_t> buffer, CTransferDone done) override;
    std::uint32_t StartBulkWrite(std::span<const std::uint8_t> data, CTransferDone done) override;
    STransfer BulkWriteSync(std::span<const std::uint8_t> data, unsigned timeoutMs) override;
    std::uint32_t StartInterruptRead(std::span<std::uint8_t> buffer, CTransferDone done) override;
    void SetNotificationSignal(std::function<void()>) override {}
    void Abort(EPipe pipe) override;
    void Close() override;

private:
    struct SInFlight;
    static void OnTransferDone(libusb_transfer* transfer);
    std::uint32_t Submit(unsigned char endpoint, bool interrupt, std::uint8_t* data, std::size_t length,
                         CTransferDone done, libusb_transfer** submitted = nullptr);
    void Finished(libusb_transfer* transfer);

    libusb_device_handle* m_handle;
    bool m_claimed;
    unsigned char m_interruptIn = 0;
    unsigned char m_bulkIn = 0;
    unsigned char m_bulkOut = 0;

    std::mutex m_lock;
    std::condition_variable m_idle;
    std::set<libusb_transfer*> m_inFlight;
    bool m_closing = false;
};

} // namespace Orsk::USB

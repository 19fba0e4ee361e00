#pragma once

#include <memory>

#include "orsk/usb/iusbdevice.h"

namespace Sim {

class IVirtualUSBHandleHost;

// A virtual device held open: the platform backend's device interface over it. Every
// call goes to the device with this handle's number, so a closed handle reaches nothing.
class CVirtualUSBHandle : public Orsk::USB::IUSBDevice {
public:
    CVirtualUSBHandle(std::shared_ptr<IVirtualUSBHandleHost> device, uint64_t handle);
    ~CVirtualUSBHandle() override;

    Orsk::USB::STransfer ControlTransfer(const Orsk::USB::SSetupPacket& setup, std::span<uint8_t> data) override;
    Orsk::USB::STransfer DriverRequest(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out) override;
    uint32_t SetUpPipes() override;
    uint32_t StartBulkRead(std::span<uint8_t> buffer, Orsk::USB::CTransferDone done) override;
    uint32_t StartBulkWrite(std::span<const uint8_t> data, Orsk::USB::CTransferDone done) override;
    Orsk::USB::STransfer BulkWriteSync(std::span<const uint8_t> data, unsigned timeoutMs) override;
    uint32_t StartInterruptRead(std::span<uint8_t> buffer, Orsk::USB::CTransferDone done) override;
    void SetNotificationSignal(std::function<void()> signal) override;
    void Abort(EPipe pipe) override;
    void Close() override;

private:
    std::shared_ptr<IVirtualUSBHandleHost> m_device;
    const uint64_t m_handle;
};

} // namespace Sim

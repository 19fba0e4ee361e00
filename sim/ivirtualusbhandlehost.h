#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "orsk/usb/transfer.h"

namespace Orsk::USB {
struct SSetupPacket;
}

namespace Sim {

// The device as an open handle reaches it. Every call names the handle: a handle that no
// longer holds the device open (closed, or the cable is out) reaches nothing, its transfers
// fail with ENODEV and its aborts and closes do nothing.
class IVirtualUSBHandleHost {
public:
    virtual ~IVirtualUSBHandleHost() = default;

    virtual Orsk::USB::STransfer Control(uint64_t handle, const Orsk::USB::SSetupPacket& setup,
                                         std::span<uint8_t> data) = 0;
    virtual Orsk::USB::STransfer DriverRequest(uint64_t handle, uint32_t code, std::span<const uint8_t> in,
                                               std::span<uint8_t> out) = 0;
    virtual uint32_t SetUpPipes(uint64_t handle) = 0;
    virtual uint32_t StartRead(uint64_t handle, bool interrupt, std::span<uint8_t> buffer,
                               Orsk::USB::CTransferDone done) = 0;
    // Only asynchronous writes can have their completions withheld.
    virtual uint32_t StartWrite(uint64_t handle, std::span<const uint8_t> data, Orsk::USB::CTransferDone done,
                                bool async) = 0;
    virtual void SetSignal(uint64_t handle, std::function<void()> signal) = 0;
    virtual void Abort(uint64_t handle, bool reads, bool writes) = 0;
    virtual void Close(uint64_t handle) = 0;
};

} // namespace Sim

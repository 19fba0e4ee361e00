#pragma once

#include <cstdint>

namespace Orsk::USB {

struct SResult;

// What the USB manager tells the factory about devices. Called on the GUI thread.
class IFactoryCallback {
public:
    virtual ~IFactoryCallback() = default;
    virtual void OnDeviceArrived(std::uint8_t port) = 0;
    virtual void OnDeviceRemoved(std::uint8_t port) = 0;
    virtual void OnDeviceError(std::uint8_t port, const SResult& result) = 0;
    // An error that belongs to no port.
    virtual void OnError(const SResult& result) = 0;
};

} // namespace Orsk::USB

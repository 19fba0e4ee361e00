#pragma once

#include <cstdint>
#include <optional>

#include "sim/bytes.h"
#include "sim/instrumentprofile.h"
#include "sim/usbidentity.h"

namespace Orsk::USB {
struct SSetupPacket;
}

namespace Sim {

// What a virtual instrument tells about itself on the default pipe and to the kernel
// driver's identity requests: its descriptors, strings and the maker's vendor requests,
// from its profile and its USB identity (which a test may change). The caller holds the
// device's lock.
class CVirtualUSBIdentity {
public:
    // The profile outlives this.
    explicit CVirtualUSBIdentity(const SInstrumentProfile& profile);

    SUSBIdentity& Get() { return m_identity; }
    const SUSBIdentity& Get() const { return m_identity; }
    // The answer to a device-to-host request; none when the pipe stalls.
    std::optional<Bytes> Answer(const Orsk::USB::SSetupPacket& setup) const;
    // The answer to one of the kernel driver's identity requests (name, string indices,
    // interface number); none for any other request.
    std::optional<Bytes> DriverAnswer(uint32_t code) const;

private:
    Bytes DeviceDescriptor() const;
    std::optional<Bytes> StringDescriptor(uint8_t index) const;

    const SInstrumentProfile& m_profile;
    SUSBIdentity m_identity;
};

} // namespace Sim

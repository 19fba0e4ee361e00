#pragma once

#include <array>
#include <cstdint>

namespace Orsk::USB {

// A USB setup packet. Bytes() gives the 8 bytes of the standard layout, the 16-bit fields
// little-endian.
struct SSetupPacket {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;

    std::array<std::uint8_t, 8> Bytes() const;
    static SSetupPacket FromBytes(const std::array<std::uint8_t, 8>& bytes);
    bool IsDeviceToHost() const { return (requestType & 0x80) != 0; }

    friend bool operator==(const SSetupPacket&, const SSetupPacket&) = default;
};

enum EDirection : std::uint8_t { HOST_TO_DEVICE = 0, DEVICE_TO_HOST = 1 };

// The standard request for a descriptor (string descriptors take the language as index).
SSetupPacket MakeDescriptorRequest(EDirection direction, std::uint8_t type, std::uint8_t index, std::uint16_t length,
                                   std::uint16_t language);
SSetupPacket MakeVendorDeviceRequest(EDirection direction, std::uint8_t request, std::uint16_t length,
                                     std::uint16_t value = 0);
SSetupPacket MakeVendorInterfaceRequest(EDirection direction, std::uint8_t request, std::uint16_t index,
                                        std::uint16_t length, std::uint16_t value = 0);

} // namespace Orsk::USB

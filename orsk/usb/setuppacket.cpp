/*
 * Builds USB setup packets and converts them to and from their 8 wire bytes. The Make functions
 * compose the request type from a direction bit and, for vendor requests, a constant that names
 * type and recipient.
 */
#include "orsk/usb/setuppacket.h"

namespace Orsk::USB {

namespace {

constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint8_t kSetDescriptor = 7;
constexpr std::uint8_t kStringDescriptorType = 3;
constexpr std::uint8_t kVendorDevice = 0x40;
constexpr std::uint8_t kVendorInterface = 0x41;

// DEVICE_TO_HOST (1) becomes 0x80, the bit IsDeviceToHost tests; HOST_TO_DEVICE stays 0.
std::uint8_t DirectionBit(EDirection direction) { return static_cast<std::uint8_t>(direction << 7); }

} // namespace

std::array<std::uint8_t, 8> SSetupPacket::Bytes() const
{
    return {requestType,
            request,
            static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(index),
            static_cast<std::uint8_t>(index >> 8),
            static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(length >> 8)};
}

SSetupPacket SSetupPacket::FromBytes(const std::array<std::uint8_t, 8>& b)
{
    // The low byte comes first: 0x34, 0x12 reads as 0x1234. This must mirror the order in Bytes,
    // so that a packet survives the round trip.
    auto u16 = [&](int at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); };
    return {b[0], b[1], u16(2), u16(4), u16(6)};
}

SSetupPacket MakeDescriptorRequest(EDirection direction, std::uint8_t type, std::uint8_t index, std::uint16_t length,
                                   std::uint16_t language)
{
    // The type goes in the high byte of the value and the index in the low one: string descriptor
    // 2 gives 0x0302. Other types send index 0, whatever language was passed.
    return {DirectionBit(direction), direction == DEVICE_TO_HOST ? kGetDescriptor : kSetDescriptor,
            static_cast<std::uint16_t>(type << 8 | index), type == kStringDescriptorType ? language : std::uint16_t{0},
            length};
}

SSetupPacket MakeVendorDeviceRequest(EDirection direction, std::uint8_t request, std::uint16_t length,
                                     std::uint16_t value)
{
    return {static_cast<std::uint8_t>(DirectionBit(direction) | kVendorDevice), request, value, 0, length};
}

SSetupPacket MakeVendorInterfaceRequest(EDirection direction, std::uint8_t request, std::uint16_t index,
                                        std::uint16_t length, std::uint16_t value)
{
    // Reading from an interface gives 0x80 | 0x41 = 0xC1, writing to it 0x41.
    return {static_cast<std::uint8_t>(DirectionBit(direction) | kVendorInterface), request, value, index, length};
}

} // namespace Orsk::USB

#pragma once

#include <array>
#include <cstdint>

namespace Tavik::CRC {

struct STables {
    std::array<uint16_t, 256> crc16;
    std::array<uint32_t, 256> crc32;
    // crc16Slices[k][b]: the CRC-16 register after byte b and k zero bytes, from a zero
    // register, for eight bytes at a time.
    std::array<std::array<uint16_t, 256>, 8> crc16Slices;
    // crc32Slices[k][b]: the reflected CRC-32 register after byte b and k zero bytes, from a
    // zero register, for eight bytes at a time.
    std::array<std::array<uint32_t, 256>, 8> crc32Slices;
};

// Filled at compile time, so every user finds them ready from any thread.
const STables& Tables();

} // namespace Tavik::CRC

#pragma once

#include <array>
#include <cstdint>

namespace Tavik::CRC {

struct STables {
    std::array<uint16_t, 256> crc16;
    std::array<uint32_t, 256> crc32;
};

// Filled at compile time, so every user finds them ready from any thread.
const STables& Tables();

} // namespace Tavik::CRC

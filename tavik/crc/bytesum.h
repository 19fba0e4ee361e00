#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavik::CRC {

// initial plus the sum of the n unsigned bytes, modulo 2^32.
uint32_t ByteSum(const uint8_t* data, size_t n, uint32_t initial);

} // namespace Tavik::CRC

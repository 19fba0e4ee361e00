#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavik::CRC {

// The ways the reflected CRC-32 of zlib can be computed here; every one gives the same CRC.
enum ECrc32Method {
    CRC32_TABLES = 0,            // through tables, eight bytes at a time: any processor
    CRC32_CARRYLESS = 1,         // 16 bytes at a time by carry-less products (PCLMULQDQ)
    CRC32_CARRYLESS_512 = 2,     // 64 bytes at a time (AVX-512 and VPCLMULQDQ)
};

// Whether this processor can compute the CRC that way.
bool Crc32Runs(ECrc32Method method);
// The fastest way this processor has, found once.
ECrc32Method Crc32Fastest();

// The true CRC-32 (as zlib gives it) of bytes that follow bytes whose CRC is crc (0 for
// none), computed the fastest way, or the given one, which must run here.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t n);
uint32_t Crc32Update(ECrc32Method method, uint32_t crc, const uint8_t* data, size_t n);

} // namespace Tavik::CRC

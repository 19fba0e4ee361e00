#include "tavik/crc/crc16.h"
#include "tavik/crc/crctables.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Tavik::CRC {

namespace {

uint32_t Crc16ByTables(uint32_t crc, const uint8_t* data, size_t n)
{
    const auto& table = Tables().crc16;
    const auto& slices = Tables().crc16Slices;
    // Eight bytes at a time: the register meets the first two, each byte's part after the
    // bytes behind it comes from its own table.
    for (; n >= 8; n -= 8, data += 8) {
        crc = slices[7][(crc >> 8) ^ data[0]] ^ slices[6][(crc & 0xFF) ^ data[1]] ^ slices[5][data[2]] ^
              slices[4][data[3]] ^ slices[3][data[4]] ^ slices[2][data[5]] ^ slices[1][data[6]] ^ slices[0][data[7]];
    }
    for (; n != 0; --n, ++data)
        crc = ((crc << 8) ^ table[((crc >> 8) ^ *data) & 0xFF]) & 0xFFFF;
    return crc;
}

#if defined(__x86_64__)

// The bytes are the coefficients of one polynomial over GF(2), the first bit the highest,
// and the CRC is its rest modulo 0x11021 (times x^16), so a run of bytes may be replaced by
// any run of the same rest. Folding keeps 16-byte registers loaded in that order (the first
// byte in the top bits): a register times x^d (d bits further on) is rest-equal to its high
// 64 bits times x^(64+d) plus its low 64 bits times x^d, both taken modulo the polynomial,
// two products of fewer than 80 bits that add into the register d bits on. What is left at
// the end is 16 bytes of the same rest as everything in front of the last few, and the
// tables finish from there.

// x^e modulo the polynomial.
constexpr uint64_t PowerModulo(int32_t e)
{
    uint64_t rest = 1;
    for (int32_t i = 0; i < e; ++i) {
        rest <<= 1;
        if ((rest >> 16) != 0)
            rest ^= 0x11021u;
    }
    return rest;
}

#define TAVIK_CARRYLESS16 __attribute__((target("pclmul,ssse3")))

// The constants that carry a 16-byte register bits bits on: the high half's in the high
// 64 bits, as the products pick them.
TAVIK_CARRYLESS16 inline __m128i FoldConstants(int32_t bits)
{
    return _mm_set_epi64x(int64_t(PowerModulo(bits + 64)), int64_t(PowerModulo(bits)));
}

// 16 bytes with the first in the top bits.
TAVIK_CARRYLESS16 inline __m128i LoadFirstHigh(const uint8_t* at)
{
    const __m128i reversed = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reversed);
}

// The register carried as far on as the constants say, added to what lies there.
TAVIK_CARRYLESS16 inline __m128i FoldOn(__m128i reg, __m128i constants, __m128i there)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(reg, constants, 0x00),
                                       _mm_clmulepi64_si128(reg, constants, 0x11)),
                         there);
}

// Four registers a block of 64 bytes apart, folded over the bytes and then into one.
TAVIK_CARRYLESS16 uint32_t Crc16Carryless(uint32_t crc, const uint8_t* data, size_t n)
{
    constexpr size_t kFoldBlock = 64;
    if (n < 2 * kFoldBlock)
        return Crc16ByTables(crc, data, n);
    const __m128i byBlock = FoldConstants(kFoldBlock * 8);
    const __m128i bySixteen = FoldConstants(128);
    // The register so far meets the first two bytes, the top of the first register.
    __m128i regs[4] = {_mm_xor_si128(LoadFirstHigh(data), _mm_set_epi64x(int64_t(uint64_t(crc) << 48), 0)), LoadFirstHigh(data + 16),
                       LoadFirstHigh(data + 32), LoadFirstHigh(data + 48)};
    data += kFoldBlock;
    n -= kFoldBlock;
    for (; n >= kFoldBlock; data += kFoldBlock, n -= kFoldBlock) {
        for (size_t i = 0; i < 4; ++i)
            regs[i] = FoldOn(regs[i], byBlock, LoadFirstHigh(data + 16 * i));
    }
    __m128i reg = regs[0];
    for (size_t i = 1; i < 4; ++i)
        reg = FoldOn(reg, bySixteen, regs[i]);
    for (; n >= 16; data += 16, n -= 16)
        reg = FoldOn(reg, bySixteen, LoadFirstHigh(data));
    // Back to the bytes' order; a register of 0 takes them, as the folding took the CRC in.
    alignas(16) uint8_t rest[16];
    const __m128i reversed = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(reg, reversed));
    return Crc16ByTables(Crc16ByTables(0, rest, sizeof rest), data, n);
}

#endif

bool CarrylessRuns()
{
    static const bool carryless = Crc16Runs(CRC16_CARRYLESS);
    return carryless;
}

} // namespace

bool Crc16Runs(ECrc16Method method)
{
    switch (method) {
    case CRC16_TABLES:
        return true;
    case CRC16_CARRYLESS:
#if defined(__x86_64__)
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
#else
        return false;
#endif
    }
    return false;
}

uint16_t Crc16(uint16_t& state, const uint8_t* data, size_t n)
{
    Crc16Reset(state);
    Crc16Update(state, data, n);
    return state;
}

void Crc16Reset(uint16_t& state) { state = 0xFFFF; }

void Crc16Update(uint16_t& state, const uint8_t* data, size_t n)
{
    Crc16Update(CarrylessRuns() ? CRC16_CARRYLESS : CRC16_TABLES, state, data, n);
}

void Crc16Update(ECrc16Method method, uint16_t& state, const uint8_t* data, size_t n)
{
#if defined(__x86_64__)
    if (method == CRC16_CARRYLESS) {
        state = static_cast<uint16_t>(Crc16Carryless(state, data, n));
        return;
    }
#endif
    state = static_cast<uint16_t>(Crc16ByTables(state, data, n));
}

} // namespace Tavik::CRC

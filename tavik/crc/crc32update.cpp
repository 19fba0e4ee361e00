#include "tavik/crc/crc32update.h"

#include "tavik/crc/crctables.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Tavik::CRC {

namespace {

// The four bytes at at as the reflected register takes them, the first the lowest.
inline uint32_t Reflected(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Eight bytes at a time: the register meets the first four, each byte's part after the bytes
// behind it comes from its own table. The library's own, so that a program that checks its
// files loads no compression library for it.
uint32_t UpdateByTables(uint32_t crc, const uint8_t* data, size_t n)
{
    const auto& table = Tables().crc32;
    const auto& slices = Tables().crc32Slices;
    uint32_t reg = ~crc;
    for (; n >= 8; n -= 8, data += 8) {
        const uint32_t low = Reflected(data) ^ reg;
        const uint32_t high = Reflected(data + 4);
        reg = slices[7][low & 0xFF] ^ slices[6][(low >> 8) & 0xFF] ^ slices[5][(low >> 16) & 0xFF] ^
              slices[4][low >> 24] ^ slices[3][high & 0xFF] ^ slices[2][(high >> 8) & 0xFF] ^
              slices[1][(high >> 16) & 0xFF] ^ slices[0][high >> 24];
    }
    for (; n != 0; --n, ++data)
        reg = table[(reg ^ *data) & 0xFF] ^ (reg >> 8);
    return ~reg;
}

#if defined(__x86_64__)

// The bytes are the coefficients of one polynomial over GF(2), the first bit the highest,
// and the CRC is its rest modulo the polynomial below, so a run of bytes may be replaced by
// any run of the same rest. Folding keeps 16-byte registers whose bits are a run's
// coefficients in the CRC's reflected order: a register times x^d (d bits further on) is
// rest-equal to its high and low 64 bits times two 33-bit constants, a product of fewer than
// 128 bits that adds into the register d bits on. What is left at the end is 16 bytes of the
// same rest as everything in front of the last few, and the tables finish from there.

// x^e modulo the CRC's polynomial, in the form the products take: a carry-less product of a
// reflected 64-bit half and a reflected 33-bit constant comes out 32 bits higher than the
// register's coefficients, which the constants make up for.
constexpr uint64_t FoldConstant(int32_t e)
{
    uint64_t rest = 1;
    for (int32_t i = 0; i < e; ++i) {
        rest <<= 1;
        if ((rest >> 32) != 0)
            rest ^= 0x104C11DB7ull;
    }
    uint64_t reflected = 0;
    for (int32_t d = 0; d < 32; ++d) {
        if ((rest >> d & 1) != 0)
            reflected |= uint64_t(1) << (32 - d);
    }
    return reflected;
}

// The low and high constants that carry a 16-byte register bits bits on.
constexpr uint64_t LowConstant(int32_t bits) { return FoldConstant(bits + 32); }
constexpr uint64_t HighConstant(int32_t bits) { return FoldConstant(bits - 32); }

#define TAVIK_CARRYLESS __attribute__((target("pclmul,sse4.1")))
#define TAVIK_CARRYLESS_512 __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

TAVIK_CARRYLESS inline __m128i Load(const uint8_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The register carried as far on as the constants say, added to what lies there.
TAVIK_CARRYLESS inline __m128i Fold(__m128i reg, __m128i constants, __m128i there)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(reg, constants, 0x00),
                                       _mm_clmulepi64_si128(reg, constants, 0x11)),
                         there);
}

// The CRC from the register left in front of the last n bytes.
TAVIK_CARRYLESS uint32_t Finish(__m128i reg, const uint8_t* data, size_t n)
{
    alignas(16) uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), reg);
    // All ones in makes the tables start from a register of 0, as the folding did.
    return UpdateByTables(UpdateByTables(0xFFFFFFFFu, rest, sizeof rest), data, n);
}

// The first 16 bytes with the CRC so far taken into them.
TAVIK_CARRYLESS inline __m128i First(uint32_t crc, const uint8_t* data)
{
    return _mm_xor_si128(Load(data), _mm_cvtsi32_si128(int32_t(~crc)));
}

// Four registers a block of 64 bytes apart, folded over the bytes and then into one.
TAVIK_CARRYLESS uint32_t UpdateCarryless(uint32_t crc, const uint8_t* data, size_t n)
{
    constexpr size_t kBlock = 64;
    if (n < 2 * kBlock)
        return UpdateByTables(crc, data, n);
    const __m128i byBlock = _mm_set_epi64x(int64_t(HighConstant(kBlock * 8)), int64_t(LowConstant(kBlock * 8)));
    const __m128i bySixteen = _mm_set_epi64x(int64_t(HighConstant(128)), int64_t(LowConstant(128)));
    __m128i regs[4] = {First(crc, data), Load(data + 16), Load(data + 32), Load(data + 48)};
    data += kBlock;
    n -= kBlock;
    for (; n >= kBlock; data += kBlock, n -= kBlock) {
        for (size_t i = 0; i < 4; ++i)
            regs[i] = Fold(regs[i], byBlock, Load(data + 16 * i));
    }
    __m128i reg = regs[0];
    for (size_t i = 1; i < 4; ++i)
        reg = Fold(reg, bySixteen, regs[i]);
    for (; n >= 16; data += 16, n -= 16)
        reg = Fold(reg, bySixteen, Load(data));
    return Finish(reg, data, n);
}

// The same with 64-byte registers, four 16-byte registers in each, 256 bytes a block.
TAVIK_CARRYLESS_512 uint32_t UpdateCarryless512(uint32_t crc, const uint8_t* data, size_t n)
{
    constexpr size_t kBlock = 256;
    if (n < 2 * kBlock)
        return UpdateCarryless(crc, data, n);
    const auto high = int64_t(HighConstant(kBlock * 8));
    const auto low = int64_t(LowConstant(kBlock * 8));
    const __m512i byBlock = _mm512_set_epi64(high, low, high, low, high, low, high, low);
    __m512i regs[4];
    for (size_t i = 0; i < 4; ++i)
        regs[i] = _mm512_loadu_si512(data + 64 * i);
    regs[0] = _mm512_xor_si512(regs[0], _mm512_zextsi128_si512(_mm_cvtsi32_si128(int32_t(~crc))));
    data += kBlock;
    n -= kBlock;
    for (; n >= kBlock; data += kBlock, n -= kBlock) {
        for (size_t i = 0; i < 4; ++i) {
            // 0x96: the three-way exclusive or.
            regs[i] = _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(regs[i], byBlock, 0x00),
                                                _mm512_clmulepi64_epi128(regs[i], byBlock, 0x11),
                                                _mm512_loadu_si512(data + 64 * i), 0x96);
        }
    }
    alignas(64) uint8_t sixteens[kBlock];
    for (size_t i = 0; i < 4; ++i)
        _mm512_store_si512(sixteens + 64 * i, regs[i]);
    const __m128i bySixteen = _mm_set_epi64x(int64_t(HighConstant(128)), int64_t(LowConstant(128)));
    __m128i reg = Load(sixteens);
    for (size_t at = 16; at < kBlock; at += 16)
        reg = Fold(reg, bySixteen, Load(sixteens + at));
    for (; n >= 16; data += 16, n -= 16)
        reg = Fold(reg, bySixteen, Load(data));
    return Finish(reg, data, n);
}

#endif

} // namespace

bool Crc32Runs(ECrc32Method method)
{
    switch (method) {
    case CRC32_TABLES:
        return true;
#if defined(__x86_64__)
    case CRC32_CARRYLESS:
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    case CRC32_CARRYLESS_512:
        return Crc32Runs(CRC32_CARRYLESS) && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");
#else
    case CRC32_CARRYLESS:
    case CRC32_CARRYLESS_512:
        return false;
#endif
    }
    return false;
}

ECrc32Method Crc32Fastest()
{
    static const ECrc32Method fastest = Crc32Runs(CRC32_CARRYLESS_512) ? CRC32_CARRYLESS_512
                                        : Crc32Runs(CRC32_CARRYLESS)   ? CRC32_CARRYLESS
                                                                       : CRC32_TABLES;
    return fastest;
}

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t n) { return Crc32Update(Crc32Fastest(), crc, data, n); }

uint32_t Crc32Update(ECrc32Method method, uint32_t crc, const uint8_t* data, size_t n)
{
    switch (method) {
    case CRC32_TABLES:
        break;
#if defined(__x86_64__)
    case CRC32_CARRYLESS:
        return UpdateCarryless(crc, data, n);
    case CRC32_CARRYLESS_512:
        return UpdateCarryless512(crc, data, n);
#else
    case CRC32_CARRYLESS:
    case CRC32_CARRYLESS_512:
        break;
#endif
    }
    return UpdateByTables(crc, data, n);
}

} // namespace Tavik::CRC

#include "orsk/codec/ud1/residualpacking.h"

#include <cstring>
#include <utility>

namespace Orsk::Codec::UD1 {

namespace {

// One swap and one store, where a byte at a time took more than the packing.
template <int32_t Bytes>
[[gnu::always_inline]] inline uint8_t* PutWordOf(uint8_t* at, uint32_t word)
{
    const uint32_t big = __builtin_bswap32(word << (32 - 8 * Bytes));
    std::memcpy(at, &big, Bytes);
    return at + Bytes;
}

// Eight residuals at once, in one vector register where the processor has AVX2 and in two
// elsewhere.
using TPackLanes = uint32_t __attribute__((vector_size(32)));
constexpr int32_t kPackLanes = 8;

// The helpers pass vectors by value, which the compiler warns would be passed differently
// with AVX2 and without; they are always inlined, so no call passes one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Residuals go into a 64-bit accumulator a group at a time, the group's bits below those
// already there; each full word leaves it at once. The accumulator then holds less than a
// word before a group, so a group of up to 32 bits always fits, and a word of 3 bytes may be
// full twice over.
template <int32_t Bytes>
struct SAccumulator {
    static constexpr int32_t kWordBits = Bytes * 8;

    uint8_t* at;
    uint64_t acc = 0;
    int32_t bits = 0;

    [[gnu::always_inline]] void Put(uint32_t group, int32_t groupBits)
    {
        acc = (acc << groupBits) | group;
        bits += groupBits;
        while (bits >= kWordBits) {
            bits -= kWordBits;
            at = PutWordOf<Bytes>(at, uint32_t(acc >> bits));
        }
    }
};

// Words of four bytes are the bits in order whatever their grouping, so they may leave two at
// a time: the bits wait from the top of a 64-bit register, a group of up to 64 bits goes in at
// once, and each full register leaves in one store. Handed over as an accumulator of single
// words, for what is left to pack.
struct SDoubleWords {
    uint8_t* at;
    uint64_t acc = 0;
    int32_t free = 64;

    [[gnu::always_inline]] void Put(uint64_t group, int32_t groupBits)
    {
        if (groupBits < free) {
            free -= groupBits;
            acc |= group << free;
            return;
        }
        const int32_t rest = groupBits - free;
        const uint64_t big = __builtin_bswap64(acc | group >> rest);
        std::memcpy(at, &big, sizeof big);
        at += sizeof big;
        free = 64 - rest;
        acc = rest == 0 ? 0 : group << free;
    }

    [[gnu::always_inline]] SAccumulator<4> Words() const
    {
        SAccumulator<4> words{at};
        int32_t bits = 64 - free;
        uint64_t left = acc;
        if (bits >= 32) {
            words.at = PutWordOf<4>(words.at, uint32_t(left >> 32));
            left <<= 32;
            bits -= 32;
        }
        words.acc = bits == 0 ? 0 : left >> (64 - bits);
        words.bits = bits;
        return words;
    }
};

// With Quads, residuals of up to 8 bits go in four at a time, eight a step: each lane shifted
// to its place in its group of four, and the four or-ed together within each half of the
// register (only AVX2 shifts each lane by its own count; SSE2 would take the lanes one by
// one); into words of four bytes, the eight go in as one group, and residuals of up to 4 bits
// sixteen as one. Residuals of up to 16 bits go in two at a time, the rest one at a time.
template <int32_t Bytes, bool Quads>
[[gnu::always_inline]] inline uint8_t* PackIn(uint8_t* at, const int32_t* residuals, int32_t count, int32_t width)
{
    constexpr int32_t kMaxQuadWidth = 8;
    constexpr int32_t kMaxPairedWidth = 16;
    const uint32_t mask = width >= 32 ? ~0u : (1u << width) - 1;
    SAccumulator<Bytes> out{at};
    int32_t i = 0;
    if (Quads && width <= kMaxQuadWidth) {
        const auto w = uint32_t(width);
        const TPackLanes shifts = {3 * w, 2 * w, w, 0, 3 * w, 2 * w, w, 0};
        // The residuals from at on in two groups of four, in lanes 0 and 4.
        const auto quads = [&](const int32_t* from) {
            TPackLanes lanes;
            std::memcpy(&lanes, from, sizeof lanes);
            lanes = (lanes & mask) << shifts;
            lanes |= __builtin_shufflevector(lanes, lanes, 2, 3, 0, 1, 6, 7, 4, 5);
            lanes |= __builtin_shufflevector(lanes, lanes, 1, 0, 3, 2, 5, 4, 7, 6);
            return std::pair<uint32_t, uint32_t>(uint32_t(lanes[0]), uint32_t(lanes[4]));
        };
        if constexpr (Bytes == 4) {
            SDoubleWords doubles{at};
            const auto eight = [&](const int32_t* from) {
                const auto [first, second] = quads(from);
                return uint64_t(first) << (4 * width) | second;
            };
            // Sixteen residuals of up to 4 bits fill at most one group.
            if (width <= kMaxQuadWidth / 2) {
                for (; i + 2 * kPackLanes <= count; i += 2 * kPackLanes)
                    doubles.Put(eight(residuals + i) << (8 * width) | eight(residuals + i + kPackLanes), 16 * width);
            }
            for (; i + kPackLanes <= count; i += kPackLanes)
                doubles.Put(eight(residuals + i), 8 * width);
            out = doubles.Words();
        } else {
            for (; i + kPackLanes <= count; i += kPackLanes) {
                const auto [first, second] = quads(residuals + i);
                out.Put(first, 4 * width);
                out.Put(second, 4 * width);
            }
        }
    }
    if (width <= kMaxPairedWidth) {
        for (; i + 2 <= count; i += 2)
            out.Put((uint32_t(residuals[i]) & mask) << width | (uint32_t(residuals[i + 1]) & mask), 2 * width);
    }
    for (; i < count; ++i)
        out.Put(uint32_t(residuals[i]) & mask, width);
    // The partial word, its low bits 0.
    if (out.bits > 0)
        out.at = PutWordOf<Bytes>(out.at, uint32_t(out.acc << (SAccumulator<Bytes>::kWordBits - out.bits)));
    return out.at;
}

template <int32_t Bytes>
uint8_t* Pack(uint8_t* at, const int32_t* residuals, int32_t count, int32_t width)
{
    return PackIn<Bytes, false>(at, residuals, count, width);
}

// Pack in AVX2's registers, for the processors that have them.
template <int32_t Bytes>
__attribute__((target("avx2"))) uint8_t* WidePack(uint8_t* at, const int32_t* residuals, int32_t count, int32_t width)
{
    return PackIn<Bytes, true>(at, residuals, count, width);
}

#pragma GCC diagnostic pop

} // namespace

uint8_t* PutWordAt(uint8_t* at, uint32_t word, int32_t wordBytes)
{
    return wordBytes == 4 ? PutWordOf<4>(at, word) : PutWordOf<3>(at, word);
}

uint8_t* PackResiduals(uint8_t* at, const int32_t* residuals, int32_t count, int32_t width, int32_t wordBytes,
                       bool wide)
{
    if (wordBytes == 4)
        return wide ? WidePack<4>(at, residuals, count, width) : Pack<4>(at, residuals, count, width);
    return wide ? WidePack<3>(at, residuals, count, width) : Pack<3>(at, residuals, count, width);
}

} // namespace Orsk::Codec::UD1

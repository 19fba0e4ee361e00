#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "orsk/codec/hugepages.h"
#include "orsk/codec/util/internal/decodedpages.h"

using namespace Orsk::Codec;

// Whatever order and size the decoded ranges come in, the bytes of a payload that no range
// named are still there: they may be a stroke another worker is decoding.
TEST(DecodedPages, BytesNotYetDecodedStay)
{
    constexpr uint32_t kHuge = uint32_t(kHugePageBytes);
    constexpr uint32_t kLength = 5 * kHuge + 12345;
    using TRanges = std::vector<std::pair<uint32_t, uint32_t>>;
    const struct {
        const char* name;
        TRanges ranges;
    } cases[] = {
        {"short strokes side by side, out of order",
         {{kHuge - 5000, 70000}, {kHuge + 65000, 128000}, {100, kHuge - 5100}, {3 * kHuge, 9000}}},
        {"a long stroke inside one huge page", {{kHuge + 4096, kHuge - 8192}}},
        {"a long stroke across huge pages, its neighbours left", {{kHuge / 2 + 3, 3 * kHuge}}},
        {"a long stroke ending inside the first of its pages", {{kHuge + 100, kHuge + 50}}},
        {"overlapping and repeated ranges", {{1000, 3 * kHuge}, {2000, kHuge}, {1000, 3 * kHuge}}},
        {"the payload's last page, past its end", {{4 * kHuge + 7, kHuge + 12338}, {5 * kHuge, 2 * kHuge}}},
        {"one step after another, as a long stroke reports them",
         {{kHuge / 3, 1 << 20}, {kHuge / 3 + (1 << 20), 1 << 20}, {kHuge / 3 + (2 << 20), 1 << 20}}},
        {"a long stroke's pieces as several threads finish them, a slow one last",
         {{kHuge / 3 + 70000, 70000},
          {kHuge / 3 + 210000, 2 * kHuge},
          {kHuge / 3, 70000},
          {kHuge / 3 + 140000, 70000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLargeBlock payload = MakeLargeBlock(kLength);
        for (uint32_t i = 0; i < kLength; ++i)
            payload[i] = uint8_t(i * 13 + 5);
        std::vector<bool> decoded(kLength, false);
        Util::CDecodedPages pages(payload.get(), kLength);
        for (const auto& [at, bytes] : c.ranges) {
            pages.Decoded(at, bytes);
            for (uint64_t i = at; i < uint64_t(at) + bytes && i < kLength; ++i)
                decoded[size_t(i)] = true;
            size_t lost = 0;
            for (uint32_t i = 0; i < kLength; ++i)
                lost += !decoded[i] && payload[i] != uint8_t(i * 13 + 5);
            EXPECT_EQ(lost, 0u) << "after " << at << " + " << bytes;
        }
    }
}

// A payload the run does not hold gives nothing back and does not fail.
TEST(DecodedPages, NoPayloadIsLeftAlone)
{
    Util::CDecodedPages pages(nullptr, 0);
    pages.Decoded(0, 1 << 22);
    TLargeBlock empty = MakeLargeBlock(0);
    Util::CDecodedPages none(empty.get(), 0);
    none.Decoded(0, 100);
}

// A stroke reported step by step gives back its part of the huge page it starts in, which
// it shares with the stroke before it, as soon as it has gone past that page, not when it
// ends: every stroke under way would otherwise hold up to a huge page it is done with. A
// part of less than half the page is not worth splitting the page for: it stays until the
// stroke before it is done, and then the whole page goes.
TEST(DecodedPages, AStrokesFirstPageGoesOnceItHasPassedIt)
{
    constexpr uint32_t kHuge = uint32_t(kHugePageBytes);
    constexpr uint32_t kLength = 3 * kHuge;
    constexpr uint32_t kStep = kHuge / 2;
    for (const uint32_t start : {kHuge / 3, kHuge - kHuge / 3}) {
        SCOPED_TRACE(start);
        const bool early = kHuge - start >= kHuge / 2;
        TLargeBlock payload = MakeLargeBlock(kLength);
        std::fill_n(payload.get(), kLength, uint8_t(0x5A));
        Util::CDecodedPages pages(payload.get(), kLength);
        const auto given = [&](uint32_t from, uint32_t to) {
            return std::all_of(payload.get() + from, payload.get() + to, [](uint8_t b) { return b == 0; });
        };
        const uint32_t from = (start + 4095) / 4096 * 4096;
        pages.Decoded(start, kStep);
        EXPECT_FALSE(given(from, kHuge)) << "still inside its first page";
        pages.Decoded(start + kStep, kStep);
        pages.Decoded(start + 2 * kStep, kStep);
        EXPECT_EQ(given(from, kHuge), early);
        EXPECT_FALSE(given(0, start)) << "the stroke before it";
        pages.Decoded(0, start);
        EXPECT_TRUE(given(0, kHuge));
    }
}

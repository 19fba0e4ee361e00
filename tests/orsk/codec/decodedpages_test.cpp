#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "orsk/codec/hugepages.h"
#include "orsk/codec/util/internal/decodedpages.h"
#include "orsk/codec/valuearena.h"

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

namespace {

// Whether a block of the arena was cut from the payload.
bool Inside(const uint8_t* data, const TLargeBlock& payload, uint32_t length)
{
    return data >= payload.get() && data < payload.get() + length;
}

} // namespace

// Lending, the pages still held lend their small pages decoded, and the values taken from
// them never land on a byte not yet decoded, whatever order the ranges come in; once a page
// is all decoded it goes back but for the blocks cut from it, and at the end everything else
// goes, the blocks staying as long as they are held.
TEST(DecodedPages, LentBytesTakeValuesButNoByteNotYetDecoded)
{
    constexpr uint32_t kHuge = uint32_t(kHugePageBytes);
    constexpr uint32_t kLength = 4 * kHuge + 12345;
    using TRanges = std::vector<std::pair<uint32_t, uint32_t>>;
    const struct {
        const char* name;
        TRanges ranges;
        bool lends;
        size_t block = 40000;
    } cases[] = {
        {"short strokes side by side, out of order",
         {{kHuge + 1000, 300000}, {kHuge - 5000, 6000}, {kHuge + 301000, 200000}, {3 * kHuge + 7, 90000}},
         true},
        {"a page decoded whole after its parts lent",
         {{kHuge, kHuge / 2},
          {kHuge + kHuge / 2 + 4096, kHuge / 4},
          {kHuge + kHuge / 2, 4096},
          {kHuge + 3 * kHuge / 4 + 4096, kHuge / 4}},
         true},
        {"ranges too short to lend until they join",
         {{2 * kHuge + 100, 30000}, {2 * kHuge + 30100, 30000}, {2 * kHuge + 60100, 30000}},
         true},
        {"the payload's last page decoded whole at once, past its end", {{4 * kHuge + 7, kHuge + 12338}}, false},
        {"strokes one after another, each shorter than the values taken",
         {{kHuge + 4096, 70000}, {kHuge + 74096, 70000}, {kHuge + 144096, 70000}, {kHuge + 214096, 70000}},
         true,
         150000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLargeBlock payload = MakeLargeBlock(kLength);
        for (uint32_t i = 0; i < kLength; ++i)
            payload[i] = uint8_t(i * 13 + 5);
        const size_t kBlock = c.block;
        // A region a block long: every block not cut from the payload takes one of its own.
        const auto arena = std::make_shared<CValueArena>(kBlock);
        std::vector<bool> decoded(kLength, false);
        std::vector<CValueArena::SBlock> blocks;
        {
            Util::CDecodedPages pages(payload.get(), kLength);
            pages.LendTo(arena, std::shared_ptr<uint8_t>(std::shared_ptr<uint8_t>(), payload.get()));
            for (const auto& [at, bytes] : c.ranges) {
                pages.Decoded(at, bytes);
                for (uint64_t i = at; i < uint64_t(at) + bytes && i < kLength; ++i)
                    decoded[size_t(i)] = true;
                for (;;) {
                    blocks.push_back(arena->Take(kBlock));
                    std::fill_n(blocks.back().data, kBlock, uint8_t(0xEE));
                    if (!Inside(blocks.back().data, payload, kLength))
                        break;
                }
                size_t lost = 0;
                for (uint32_t i = 0; i < kLength; ++i)
                    lost += !decoded[i] && payload[i] != uint8_t(i * 13 + 5);
                EXPECT_EQ(lost, 0u) << "after " << at << " + " << bytes;
            }
            pages.Finish();
        }
        size_t cut = 0;
        for (const CValueArena::SBlock& block : blocks) {
            cut += Inside(block.data, payload, kLength);
            EXPECT_TRUE(std::all_of(block.data, block.data + kBlock, [](uint8_t b) { return b == 0xEE; }));
        }
        EXPECT_EQ(cut > 0, c.lends) << "values went into the bytes decoded";
        const auto inBlock = [&](uint32_t i) {
            return std::any_of(blocks.begin(), blocks.end(), [&](const CValueArena::SBlock& b) {
                return payload.get() + i >= b.data && payload.get() + i < b.data + kBlock;
            });
        };
        size_t kept = 0;
        for (uint32_t i = 0; i + 4096 <= kLength; i += 4096)
            kept += payload[i] != 0 && !inBlock(i) && !inBlock(i + 4095);
        EXPECT_EQ(kept, 0u) << "small pages outside the blocks still held at the end";
    }
}

// A page that gave back a part of itself before the run lent lends nothing: values written
// into its split small pages would take each a fresh one.
TEST(DecodedPages, APageSplitBeforeLendsNothing)
{
    constexpr uint32_t kHuge = uint32_t(kHugePageBytes);
    constexpr uint32_t kLength = 3 * kHuge;
    TLargeBlock payload = MakeLargeBlock(kLength);
    std::fill_n(payload.get(), kLength, uint8_t(0x5A));
    const auto arena = std::make_shared<CValueArena>(kHugePageBytes);
    Util::CDecodedPages pages(payload.get(), kLength);
    // A stroke past the end of the page it starts in gives back its part of that page.
    constexpr uint32_t kFirst = kHuge - kHuge / 3 + 1000;
    pages.Decoded(kHuge / 3, kFirst);
    pages.LendTo(arena, std::shared_ptr<uint8_t>(std::shared_ptr<uint8_t>(), payload.get()));
    pages.Decoded(kHuge / 3 + kFirst, kHuge / 2);
    const CValueArena::SBlock block = arena->Take(kHuge / 4);
    EXPECT_GE(block.data, payload.get() + kHuge) << "not on the page split";
    EXPECT_TRUE(Inside(block.data, payload, kLength)) << "the next page was not split";
}

// What the payload will still hold once the units under way are decoded: its pages still
// held that none of them covers whole, the last short page counted as far as the payload
// goes, a page given back in part counted whole.
TEST(DecodedPages, TellsThePagesHeldBeyondTheUnitsUnderWay)
{
    constexpr uint32_t kHuge = uint32_t(kHugePageBytes);
    constexpr uint32_t kLength = 4 * kHuge + 4096;
    using TRanges = std::vector<std::pair<uint32_t, uint32_t>>;
    const struct {
        const char* name;
        TRanges decoded;
        std::vector<SStrokeExtent> going;
        uint64_t held;
    } cases[] = {
        {"nothing decoded, nothing under way", {}, {}, kLength},
        {"a unit across one page whole", {}, {{kHuge / 2, 2 * kHuge}}, kLength - kHuge},
        {"units side by side, the page across their edge held", {}, {{0, kHuge / 2 * 3}, {kHuge / 2 * 3, kHuge}}, kLength - kHuge},
        {"the first page gone, the second given back in part", {{0, kHuge + kHuge / 2}}, {}, kLength - kHuge},
        {"all but the trailer decoded", {{0, 4 * kHuge}}, {}, 4096},
        {"the trailer's page covered by the last unit", {{0, 4 * kHuge}}, {{4 * kHuge - 100, 4196}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLargeBlock payload = MakeLargeBlock(kLength);
        Util::CDecodedPages pages(payload.get(), kLength);
        for (const auto& [at, bytes] : c.decoded)
            pages.Decoded(at, bytes);
        EXPECT_EQ(pages.HeldBeyond(c.going), c.held);
    }
}

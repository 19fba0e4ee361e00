#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "orsk/codec/hugepages.h"

using namespace Orsk::Codec;

// Blocks on either side of the size where they become mappings of their own, and of whole
// and partly used huge pages, hold every byte they were asked for, however they are used,
// trimmed or not.
TEST(LargeBlock, EveryByteAskedForIsThere)
{
    constexpr size_t kMiB = size_t(1) << 20;
    for (const ELargeBlockUse use : {LARGE_BLOCK_IN_PART, LARGE_BLOCK_WHOLE, LARGE_BLOCK_WHOLE_THEN_TRIMMED}) {
        for (const size_t bytes : {size_t(0), size_t(1), kHugePageAdviceBytes - 1, kHugePageAdviceBytes, 2 * kMiB,
                                   2 * kMiB + 1, 3 * kMiB + kMiB / 2, 4 * kMiB + 5000}) {
            TLargeBlock block = MakeLargeBlock(bytes, use);
            ASSERT_NE(block, nullptr) << bytes;
            for (size_t i = 0; i < bytes; ++i)
                block[i] = uint8_t(i * 7 + 1);
            TrimLargeBlock(block.get(), bytes);
            size_t wrong = 0;
            for (size_t i = 0; i < bytes; ++i)
                wrong += block[i] != uint8_t(i * 7 + 1);
            EXPECT_EQ(wrong, 0u) << use << ": " << bytes;
        }
    }
    // A caller's own array is freed as one.
    TLargeBlock adopted = std::make_unique<uint8_t[]>(16);
    EXPECT_EQ(adopted.get_deleter().bytes, 0u);
}

// Letting go of a range's pages leaves every byte outside the range as it was, whether the
// range starts, ends or lies inside a page, and a block from the heap keeps all of it.
TEST(LargeBlock, ReleasedPagesLeaveTheirNeighboursAlone)
{
    constexpr size_t kMiB = size_t(1) << 20;
    const struct {
        size_t blockBytes;
        size_t from;
        size_t bytes;
    } cases[] = {
        {2 * kMiB, 100, 20000},          // inside pages at both ends
        {2 * kMiB, 4096, 8192},          // on page boundaries
        {2 * kMiB, 5000, 100},           // less than a page
        {2 * kMiB, 2 * kMiB - 7000, 9999}, // past the block's end
        {3 * kMiB + 5, 0, 3 * kMiB + 5}, // the whole block
        {kHugePageAdviceBytes - 1, 0, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blockBytes << ": " << c.from << " + " << c.bytes);
        TLargeBlock block = MakeLargeBlock(c.blockBytes);
        for (size_t i = 0; i < c.blockBytes; ++i)
            block[i] = uint8_t(i * 7 + 1);
        ReleasePages(block.get(), c.blockBytes, c.from, c.bytes);
        size_t wrong = 0;
        size_t kept = 0;
        for (size_t i = 0; i < c.blockBytes; ++i) {
            const bool inside = i >= c.from && i < c.from + c.bytes;
            const bool same = block[i] == uint8_t(i * 7 + 1);
            wrong += !inside && !same;
            kept += inside && same;
        }
        EXPECT_EQ(wrong, 0u);
        if (c.blockBytes < kHugePageAdviceBytes) {
            EXPECT_EQ(kept, c.bytes);
        }
    }
}

// A block used whole, whose last piece is short of half a huge page, holds no memory past
// the small page it ends in once it is written (and trimmed, where its owner trims it).
TEST(LargeBlock, AWholeBlocksShortLastPieceTakesNoMoreThanItHolds)
{
    constexpr size_t kMiB = size_t(1) << 20;
    constexpr size_t kBytes = 2 * kMiB + 5000;
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t used = (kBytes + page - 1) / page * page;
    for (const ELargeBlockUse use : {LARGE_BLOCK_WHOLE, LARGE_BLOCK_WHOLE_THEN_TRIMMED}) {
        SCOPED_TRACE(use);
        TLargeBlock block = MakeLargeBlock(kBytes, use);
        std::fill(block.get(), block.get() + kBytes, uint8_t(1));
        if (use == LARGE_BLOCK_WHOLE_THEN_TRIMMED)
            TrimLargeBlock(block.get(), kBytes);
        const size_t past = 4 * kMiB - used;
        std::vector<unsigned char> resident(past / page);
        ASSERT_EQ(mincore(block.get() + used, past, resident.data()), 0);
        EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; }), 0);
    }
}

// A block used whole whose last piece is half a huge page or more keeps that huge page whole
// while it is read; a range given back up to the block's end takes what the page holds past
// the end with it, where it stayed as long as the block (a payload whose bytes hold values).
// A range short of the end leaves it alone.
TEST(LargeBlock, ARangeToTheEndGivesBackWhatLiesPastIt)
{
    constexpr size_t kMiB = size_t(1) << 20;
    constexpr size_t kBytes = 3 * kMiB + kMiB / 2 + 100;
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t used = (kBytes + page - 1) / page * page;
    for (const size_t to : {kBytes, kBytes - 1}) {
        SCOPED_TRACE(to);
        TLargeBlock block = MakeLargeBlock(kBytes, LARGE_BLOCK_WHOLE_THEN_TRIMMED);
        std::fill(block.get(), block.get() + kBytes, uint8_t(1));
        TrimLargeBlock(block.get(), kBytes);
        // Brought in past the end, as the whole huge page is where the kernel takes it.
        std::fill(block.get() + kBytes, block.get() + 4 * kMiB, uint8_t(2));
        ReleasePages(block.get(), kBytes, 2 * kMiB, to - 2 * kMiB);
        std::vector<unsigned char> resident((4 * kMiB - used) / page);
        ASSERT_EQ(mincore(block.get() + used, 4 * kMiB - used, resident.data()), 0);
        const auto present = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
        EXPECT_EQ(present, to == kBytes ? 0 : std::ptrdiff_t(resident.size()));
        EXPECT_TRUE(std::all_of(block.get(), block.get() + 2 * kMiB, [](uint8_t b) { return b == 1; }));
    }
}

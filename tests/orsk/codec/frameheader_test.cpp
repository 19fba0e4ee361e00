/*
 * Checks the 24-bit frame header word in both directions, packing and unpacking the same rows, and
 * the rule by which a header counts as a terminator.
 */
#include <gtest/gtest.h>

#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/ud1/frameheader.h"

using Orsk::Codec::SCodecParams;
using Orsk::Codec::UD1::SFrameHeader;

TEST(FrameHeader, FieldsSitWhereTheInstrumentReadsThem)
{
    const struct {
        SFrameHeader header;
        // From the top bit down: restart, width less one in four bits (so 16 fits as 15), loop
        // mark, four bits of order, fourteen of count. In the last row width 14 gives 0x680000,
        // the mark 0x040000, order 4 0x010000 and the count 0x3FE0.
        uint32_t word;
    } cases[] = {
        {{true, 1, false, 0, 0}, 0x800000},
        {{false, 16, false, 0, 0}, 0x780000},
        {{false, 1, true, 0, 0}, 0x040000},
        {{false, 1, false, 15, 0}, 0x03C000},
        {{false, 1, false, 0, 16383}, 0x003FFF},
        {{false, 14, true, 4, 16352}, 0x6D3FE0},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(row.header.Pack(), row.word) << std::hex << row.word;
        EXPECT_EQ(SFrameHeader::Unpack(row.word), row.header) << std::hex << row.word;
    }
}

TEST(FrameHeader, RestartWidthOneOrderZeroAlwaysEnds)
{
    // Only the counts differ here, 64 and 24.
    EXPECT_EQ(SFrameHeader::Terminator(SCodecParams::SetA(), 2).Pack(), 0x800040u);
    EXPECT_EQ(SFrameHeader::Terminator(SCodecParams::SetC(), 1).Pack(), 0x800018u);
    EXPECT_TRUE(SFrameHeader::Unpack(0x840123).IsTerminator()); // loop mark and count do not matter
    EXPECT_FALSE(SFrameHeader::Unpack(0x880000).IsTerminator()); // width 2
    EXPECT_FALSE(SFrameHeader::Unpack(0x804000).IsTerminator()); // order 1
    EXPECT_FALSE(SFrameHeader::Unpack(0x000000).IsTerminator()); // no restart
}

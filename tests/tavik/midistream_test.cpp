/*
 * Checks the coding that spreads 16 and 32 bit values over bytes below 0x80. Values are written
 * through a CBitStreamO and read back through a CBitStreamI of the same width: 3 bytes for 16
 * bits, 5 bytes for 32. The tests check the stream position along with the value, because a field
 * that left it in the wrong place would shift whatever follows.
 */
#include <gtest/gtest.h>

#include <random>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/midistreami.h"
#include "tavik/midistreamo.h"
#include "tests/support/scriptedport.h"

using namespace Tavik;
using Sorvel::Test::Bytes;

namespace {

Bytes Coded16(uint16_t value)
{
    // The buffer starts as 0xFF, so a top bit that the writer failed to clear would show in the
    // result.
    Bytes buffer(3, 0xFF);
    CBitStreamO out(buffer.data(), 24);
    WriteMidiStream16(out, value);
    EXPECT_EQ(out.GetBitPos(), 24u);
    return buffer;
}

Bytes Coded32(uint32_t value)
{
    Bytes buffer(5, 0xFF);
    CBitStreamO out(buffer.data(), 40);
    WriteMidiStream32(out, value);
    EXPECT_EQ(out.GetBitPos(), 40u);
    return buffer;
}

bool AllBelow0x80(const Bytes& bytes)
{
    for (uint8_t b : bytes)
        if (b >= 0x80)
            return false;
    return true;
}

} // namespace

TEST(MidiStream, CodesTheKnownExamples)
{
    // Seven value bits go into each byte, highest first. 0x1234 splits into 0001001, 0001101 and
    // 00; the two left over sit at the top of the last seven, so 0xFFFF ends in 0x60.
    EXPECT_EQ(Coded16(0xFFFF), (Bytes{0x7F, 0x7F, 0x60}));
    EXPECT_EQ(Coded16(0x1234), (Bytes{0x09, 0x0D, 0x00}));
    EXPECT_EQ(Coded32(0xFFFFFFFF), (Bytes{0x7F, 0x7F, 0x7F, 0x7F, 0x78}));
}

TEST(MidiStream, EverySixteenBitValueRoundTripsBelow0x80)
{
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
        const Bytes coded = Coded16(static_cast<uint16_t>(v));
        ASSERT_TRUE(AllBelow0x80(coded)) << v;
        CBitStreamI in(coded.data(), 24);
        ASSERT_EQ(ReadMidiStream16(in), v);
        ASSERT_EQ(in.GetBitPos(), 24u);
    }
}

TEST(MidiStream, ThirtyTwoBitValuesRoundTripBelow0x80)
{
    std::mt19937 random(7);
    std::vector<uint32_t> values{0, 1, 0x7F, 0x80, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF};
    for (int i = 0; i < 200000; ++i)
        values.push_back(random());
    for (uint32_t v : values) {
        const Bytes coded = Coded32(v);
        ASSERT_TRUE(AllBelow0x80(coded)) << v;
        CBitStreamI in(coded.data(), 40);
        ASSERT_EQ(ReadMidiStream32(in), v);
        ASSERT_EQ(in.GetBitPos(), 40u);
    }
}

TEST(MidiStream, FieldsFollowEachOtherFromTheStreamPosition)
{
    Bytes buffer(9, 0);
    CBitStreamO out(buffer.data(), 72);
    out.WriteU8(0x42);
    WriteMidiStream16(out, 0x1234);
    WriteMidiStream32(out, 0xFFFFFFFF);
    EXPECT_EQ(out.GetBitPos(), 72u);
    EXPECT_EQ(buffer, (Bytes{0x42, 0x09, 0x0D, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x78}));

    CBitStreamI in(buffer.data(), 72);
    EXPECT_EQ(in.ReadU8(), 0x42);
    EXPECT_EQ(ReadMidiStream16(in), 0x1234);
    EXPECT_EQ(ReadMidiStream32(in), 0xFFFFFFFFu);
    EXPECT_FALSE(in.IsOverrun());
}

TEST(MidiStream, TruncatedFieldMarksOverrun)
{
    const Bytes coded{0x7F, 0x7F};
    // Two bytes carry 14 of the 16 value bits, so the read has to go past the end.
    CBitStreamI in(coded.data(), 16);
    ReadMidiStream16(in);
    EXPECT_TRUE(in.IsOverrun());
}

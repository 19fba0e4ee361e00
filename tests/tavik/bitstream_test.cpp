/*
 * Pins down the bit layout that CBitStreamO writes and CBitStreamI reads in the caller's buffers:
 * a value goes highest bit first, at any bit position, and a text is a 32-bit byte count followed
 * by its bytes. Most expected bytes are spelled out, so a mistake shared by both classes still
 * shows; one round trip then crosses offsets with widths. Several buffers start with a fill
 * pattern or extend past the stream's end, which makes a write outside the intended bits visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tests/support/scriptedport.h"

using namespace Tavik;
using Sorvel::Test::Bytes;

namespace {

// The stream reads the caller's bytes in place (ReadBlock returns pointers into them), so the
// bytes must outlive it. Its length is given in bits.
CBitStreamI Reader(const Bytes& bytes) { return CBitStreamI(bytes.data(), uint32_t(bytes.size() * 8)); }

} // namespace

TEST(BitStreamO, WritesAtAnyBitPositionKeepingNeighbours)
{
    struct Case {
        uint8_t fill;
        Bytes expected;
    };
    // The value covers bits 4 to 19, so the first nibble and the last three keep the fill. A zero
    // fill shows bits wrongly set, a fill of ones bits wrongly cleared.
    for (const Case& c : {Case{0x00, {0x01, 0x23, 0x40, 0x00}}, Case{0xFF, {0xF1, 0x23, 0x4F, 0xFF}}}) {
        Bytes buffer(4, c.fill);
        CBitStreamO out(buffer.data(), 32);
        out.SetBitPos(4);
        out.WriteU16(0x1234);
        EXPECT_EQ(out.GetBitPos(), 20u);
        EXPECT_EQ(buffer, c.expected) << "fill " << int(c.fill);
    }
}

TEST(BitStreamO, WriteBitsAtPatchesWithoutMovingThePosition)
{
    Bytes frame(18, 0xAB);
    CBitStreamO out(frame.data(), 18 * 8);
    out.SetBitPos(100);
    // The arguments are position, value and width: 18 in 32 bits becomes 00 00 00 12 over the
    // first four bytes.
    out.WriteBitsAt(0, 18, 32);
    EXPECT_EQ(out.GetBitPos(), 100u);
    Bytes expected(18, 0xAB);
    expected[0] = expected[1] = expected[2] = 0;
    expected[3] = 0x12;
    EXPECT_EQ(frame, expected);

    // A 5-bit value at bit 6 straddles two bytes and keeps every other bit.
    Bytes ones(2, 0xFF);
    CBitStreamO patch(ones.data(), 16);
    // Bits 6 and 7 take 10 and the next byte's top three bits take 101, giving 11111110 and
    // 10111111.
    patch.WriteBitsAt(6, 0b10101, 5);
    EXPECT_EQ(ones, (Bytes{0xFE, 0xBF}));
}

TEST(BitStreamO, WriteStringCountsAndClipsToCapacity)
{
    struct Case {
        std::string text;
        uint32_t capacity;
        Bytes expected;
    };
    const Case cases[] = {
        {"", 10, {0, 0, 0, 0}},
        {"ab", 10, {0, 0, 0, 2, 'a', 'b'}},
        {"abcdef", 3, {0, 0, 0, 3, 'a', 'b', 'c'}},
    };
    for (const Case& c : cases) {
        Bytes buffer(16, 0);
        CBitStreamO out(buffer.data(), 16 * 8);
        out.WriteString(c.text, c.capacity);
        // Cutting the buffer at the stream's position checks that too: a position short of or past
        // the text gives a vector of another length.
        buffer.resize(out.GetBitPos() / 8);
        EXPECT_EQ(buffer, c.expected) << c.text;
    }
}

TEST(BitStreamO, WritesPastTheEndAreDroppedAndFlagged)
{
    Bytes buffer(3, 0x55);
    CBitStreamO out(buffer.data(), 2 * 8); // only the first two bytes are the stream's
    out.WriteU16(0x1234);
    EXPECT_FALSE(out.IsOverflow());
    out.WriteU8(0xFF);
    EXPECT_TRUE(out.IsOverflow());
    EXPECT_EQ(buffer, (Bytes{0x12, 0x34, 0x55}));
}

TEST(BitStreamI, ReadsValuesBigEndianAtAnyPosition)
{
    const Bytes bytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
    CBitStreamI in = Reader(bytes);
    in.SetBitPos(4);
    EXPECT_EQ(in.ReadU16(), 0x1234);
    EXPECT_EQ(in.GetBitPos(), 20u);
    EXPECT_EQ(in.ReadBits(12), 0x567u);
    EXPECT_EQ(in.ReadU8(), 0x89);
    EXPECT_EQ(in.PeekBits(0, 32), 0x01234567u);
    EXPECT_EQ(in.GetBitPos(), 40u);
    in.SetBitPos(8);
    EXPECT_EQ(in.ReadU32(), 0x23456789u);
    EXPECT_EQ(in.ReadBits(0), 0u);
    EXPECT_EQ(in.GetBitPos(), 40u);
    EXPECT_FALSE(in.IsOverrun());
}

TEST(BitStreamI, ReadSignedBitsSignExtends)
{
    struct Case {
        uint8_t byte;
        uint32_t n;
        int32_t expected;
    };
    // The top bit of the n bits read is the sign: 1000 gives -8 and 0111 gives 7, while the 01
    // read from 0x40 stays 1.
    for (const Case& c : {Case{0x80, 4, -8}, Case{0x70, 4, 7}, Case{0xFF, 8, -1}, Case{0x40, 2, 1}}) {
        const Bytes bytes{c.byte};
        CBitStreamI in = Reader(bytes);
        EXPECT_EQ(in.ReadSignedBits(c.n), c.expected);
    }
    const Bytes negative{0xFF, 0xFF, 0xFF, 0xFE};
    CBitStreamI in = Reader(negative);
    EXPECT_EQ(in.ReadInt32(), -2);
}

TEST(BitStreamI, ReadsPastTheEndYieldZeroAndMarkOverrun)
{
    const Bytes bytes{0xFF, 0xFF, 0xFF};
    CBitStreamI in(bytes.data(), 2 * 8); // the third byte lies outside the stream
    EXPECT_EQ(in.ReadU8(), 0xFF);
    EXPECT_FALSE(in.IsOverrun());
    // Eight bits are left, but a read that does not fit as a whole gives 0, not the part that is
    // there.
    EXPECT_EQ(in.ReadU16(), 0u);
    EXPECT_TRUE(in.IsOverrun());

    CBitStreamI peek(bytes.data(), 8);
    EXPECT_EQ(peek.PeekBits(0xFFFFFFF0u, 32), 0u); // no wrap-around of position + n
    EXPECT_TRUE(peek.IsOverrun());
}

TEST(BitStreamI, ReadBlockPointsIntoTheBufferWithinItsBounds)
{
    const Bytes bytes{1, 2, 3, 4, 5};
    CBitStreamI in = Reader(bytes);
    in.ReadU8();
    EXPECT_EQ(in.ReadBlock(3), bytes.data() + 1);
    EXPECT_EQ(in.GetBitPos(), 32u);
    // An empty block still gives a pointer, to the byte at the position, so null is left to mean
    // failure.
    EXPECT_EQ(in.ReadBlock(0), bytes.data() + 4);
    EXPECT_FALSE(in.IsOverrun());

    // At bit 32 of 40 one byte is left. In 32-bit arithmetic 0x20000000 * 8 is 0 and 0xFFFFFFFF *
    // 8 + 32 is 24, so a check in bits that wrapped would accept both.
    for (uint32_t n : {2u, 0x20000000u, 0xFFFFFFFFu}) {  // one byte too many, and sizes that wrap
        CBitStreamI past = Reader(bytes);
        past.ReadU32();
        EXPECT_EQ(past.ReadBlock(n), nullptr) << n;
        EXPECT_TRUE(past.IsOverrun()) << n;
        EXPECT_EQ(past.GetBitPos(), 32u) << n;
    }
    CBitStreamI unaligned = Reader(bytes);
    // One byte would fit, but a pointer cannot start at bit 4, so the block is refused.
    unaligned.ReadBits(4);
    EXPECT_EQ(unaligned.ReadBlock(1), nullptr);
    EXPECT_TRUE(unaligned.IsOverrun());
}

TEST(BitStreamO, WriteBlockCopiesAtAnyPositionAndFlagsOverflow)
{
    const uint8_t block[] = {0xAB, 0xCD};
    Bytes aligned(4, 0);
    CBitStreamO out(aligned.data(), 32);
    out.WriteU8(0x11);
    out.WriteBlock(block, 2);
    EXPECT_EQ(aligned, (Bytes{0x11, 0xAB, 0xCD, 0x00}));
    EXPECT_EQ(out.GetBitPos(), 24u);
    // Only one byte of room is left: 0xAB is still written and 0xCD is dropped, so an overflowing
    // block leaves its beginning behind.
    out.WriteBlock(block, 2);
    EXPECT_TRUE(out.IsOverflow());
    EXPECT_EQ(aligned, (Bytes{0x11, 0xAB, 0xCD, 0xAB}));

    Bytes shifted(3, 0);
    CBitStreamO half(shifted.data(), 24);
    half.SetBitPos(4);
    half.WriteBlock(block, 2);
    EXPECT_EQ(shifted, (Bytes{0x0A, 0xBC, 0xD0}));
    EXPECT_FALSE(half.IsOverflow());
}

TEST(BitStream, RoundTripsEveryWidthAtEveryOffset)
{
    for (uint32_t offset = 0; offset < 8; ++offset) {
        for (uint32_t n = 1; n <= 32; ++n) {
            // Shifting a 32-bit one by 32 is undefined, hence the separate mask for the full
            // width.
            const uint32_t value = 0xA5C3F00Fu & (n == 32 ? ~0u : (1u << n) - 1);
            Bytes buffer(6, 0x5A);
            CBitStreamO out(buffer.data(), 48);
            out.WriteBitsAt(offset, value, n);
            CBitStreamI in = Reader(buffer);
            EXPECT_EQ(in.PeekBits(offset, n), value) << offset << "/" << n;
            if (offset > 0) {
                // For offset 3 the fill 01011010 must still begin with 010, which is 0x5A >> 5.
                EXPECT_EQ(in.PeekBits(0, offset), 0x5Au >> (8 - offset)) << "bits before kept";
            }
            const uint32_t end = offset + n;
            EXPECT_EQ(in.PeekBits(end, 48 - end), Reader(Bytes(6, 0x5A)).PeekBits(end, 48 - end))
                << "bits after kept";
        }
    }
}

TEST(BitStreamI, ReadStringKeepsItsShareAndSkipsTheRest)
{
    struct Case {
        Bytes bytes;
        uint32_t keep;
        std::string expected;
        bool overrun;
    };
    // The 0xEE after a whole text marks where the next read must start, even when keep or a zero
    // byte shortens the result: five bytes with keep 2 give "ab" but move past all five. A count
    // larger than the bytes left gives an empty text, not the part present.
    const Case cases[] = {
        {{0, 0, 0, 0, 0xEE}, 8, "", false},
        {{0, 0, 0, 3, 'a', 'b', 'c', 0xEE}, 8, "abc", false},
        {{0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0xEE}, 2, "ab", false},
        {{0, 0, 0, 4, 'a', 0, 'c', 'd', 0xEE}, 8, "a", false},     // a C text ends at its zero
        {{0, 0, 0, 2, 0xE9, 0xFF, 0xEE}, 8, "\xE9\xFF", false},    // 8-bit bytes pass unchanged
        {{0, 0, 0, 6, 'a', 'b', 'c'}, 8, "", true},                // count beyond the frame
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 8, "", true},              // hostile count, not walked
        {{0, 0}, 8, "", true},                                     // no whole count
    };
    for (const Case& c : cases) {
        CBitStreamI in = Reader(c.bytes);
        EXPECT_EQ(in.ReadString(c.keep), c.expected) << Sorvel::Test::ToHex(c.bytes);
        EXPECT_EQ(in.IsOverrun(), c.overrun) << Sorvel::Test::ToHex(c.bytes);
        if (!c.overrun) {
            EXPECT_EQ(in.ReadU8(), 0xEE) << "the whole text is skipped";
        }
    }
}

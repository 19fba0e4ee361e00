/*
 * Checks an in-memory stream of 32-bit sample values and the bridges that fill such a stream from
 * a float source. The memory tests write by cursor or by index and read the result back, covering
 * growth, gaps, refused sizes and values held in 16 bits. Narrow storage needs an order of calls:
 * HoldNarrow on a stream that is still empty, then GrowNarrow, then the caller fills the block it
 * returned. The bridge tests let Import pull floats from a fixed source and compare the stored
 * integers, level and peak with figures worked out by hand or recomputed in the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "orsk/codec/internal/smpstreambridge.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/smpstreambridgedecode.h"
#include "orsk/codec/valuearena.h"

using Orsk::Codec::CSmpStreamBridge;
using Orsk::Codec::CSmpStreamBridgeDecode;
using Orsk::Codec::CSmpStreamMemory;
using Orsk::Codec::CValueArena;
using Orsk::Codec::SSmpHeader;

namespace {

// Reads by position rather than through the cursor, so a test can look at the content without
// disturbing a cursor it checks afterwards. It goes through ReadAt because GetValues gives no
// array while a stream is narrow.
std::vector<int32_t> Values(const CSmpStreamMemory& stream)
{
    std::vector<int32_t> values(stream.GetSize());
    stream.ReadAt(values.data(), uint32_t(values.size()), 0);
    return values;
}

// A bridge over a fixed float source.
class CFloatSource : public CSmpStreamBridge {
public:
    CFloatSource(int32_t filter, std::vector<float> values, int32_t channels, int32_t bits)
        : CSmpStreamBridge(filter), m_values(std::move(values))
    {
        m_header.rate = 44100;
        m_header.channels = channels;
        m_header.bits = bits;
        // The end counts values over all channels, not frames: six values in two channels give 6,
        // not 3.
        m_header.end = int32_t(m_values.size());
        m_header.loopStart = 3;
    }

    SSmpHeader GetSourceHeader() override { return m_header; }
    // Copies from the first value on at every call, so the fixture suits an import that takes the
    // whole source in one read. The copy is limited to the values held, while the return value is
    // still the frame count asked for. A channel count of 0 is treated as 1 here to keep the
    // product from becoming 0.
    uint32_t ReadSource(float* dst, uint32_t frames) override
    {
        const uint32_t n = frames * uint32_t(std::max(m_header.channels, 1));
        std::copy_n(m_values.begin(), std::min<size_t>(n, m_values.size()), dst);
        return frames;
    }

    std::vector<float> m_values;
    SSmpHeader m_header;
};

} // namespace

TEST(SmpStreamMemory, AllocatesNothingUntilValuesArrive)
{
    // Every sample of a set has a stream; none may cost memory before it is filled.
    CSmpStreamMemory stream;
    EXPECT_EQ(stream.GetCapacity(), 0u);
    stream.Push(1);
    // The bound is loose on purpose: it allows any small first block, but not one sized for a
    // whole sample.
    EXPECT_LT(stream.GetCapacity(), 1024u);
}

TEST(SmpStreamMemory, PushWritesAtTheCursor)
{
    CSmpStreamMemory stream;
    const int32_t values[] = {10, 20, 30};
    stream.Append(values, 3);
    EXPECT_EQ(stream.GetCursor(), 3u);
    stream.SetCursor(0);
    // With the cursor back at 0 the push replaces the 10 instead of inserting before it, so the
    // size stays 3 and the cursor moves to 1.
    stream.Push(-5);
    EXPECT_EQ(stream.GetSize(), 3u);
    EXPECT_EQ(Values(stream), (std::vector<int32_t>{-5, 20, 30}));
    EXPECT_EQ(stream.GetCursor(), 1u);

    stream.SetCursor(5); // past the end: the gap reads as 0
    stream.Push(7);
    EXPECT_EQ(Values(stream), (std::vector<int32_t>{-5, 20, 30, 0, 0, 7}));
}

TEST(SmpStreamMemory, AtAndWriteAtGrowTheStream)
{
    CSmpStreamMemory stream;
    *stream.At(2) = 9;
    // Asking for index 2 of an empty stream makes three values, the first two of them 0. The block
    // written at 4 then leaves index 3 as a gap of 0 and ends the stream at 6.
    EXPECT_EQ(stream.GetSize(), 3u);
    const int32_t block[] = {1, 2};
    stream.WriteAt(4, block, 2);
    EXPECT_EQ(Values(stream), (std::vector<int32_t>{0, 0, 9, 0, 1, 2}));
    EXPECT_EQ(*stream.Ptr(5), 2);
    // Unlike At, Ptr does not grow the stream: one past the last index gives null, and the size
    // checked next is still 6.
    EXPECT_EQ(stream.Ptr(6), nullptr);
    EXPECT_EQ(stream.GetSize(), 6u);
}

TEST(SmpStreamMemory, ReadsCopyOnlyTheValuesThatExist)
{
    CSmpStreamMemory stream;
    const int32_t values[] = {1, 2, 3, 4, 5};
    stream.Append(values, 5);

    struct SCase {
        uint32_t pos;
        uint32_t n;
        uint32_t copied;
    };
    // From position 3 of five values only 5 - 3 = 2 can be copied, whatever was asked for. The
    // last row guards the bounds check itself: 0xFFFFFFFF + 3 wraps to 2 in 32 bits, so a check on
    // that sum would take the position for a valid one.
    const SCase cases[] = {{0, 5, 5}, {3, 10, 2}, {4, 1, 1}, {5, 3, 0}, {0xFFFFFFFFu, 3, 0}};
    for (const SCase& c : cases) {
        int32_t buffer[10] = {};
        EXPECT_EQ(stream.ReadAt(buffer, c.n, c.pos), c.copied) << c.pos;
        for (uint32_t i = 0; i < c.copied; ++i)
            EXPECT_EQ(buffer[i], values[c.pos + i]);
    }

    stream.SetCursor(3);
    int32_t buffer[4] = {};
    // Read moves the cursor by the values copied, not by those asked for: 3 + 2 = 5. At the end it
    // copies nothing and stays there.
    EXPECT_EQ(stream.Read(buffer, 4), 2u);
    EXPECT_EQ(stream.GetCursor(), 5u);
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
    EXPECT_EQ(stream.GetCursor(), 5u);
}

TEST(SmpStreamMemory, AnAbsurdIndexThrowsInsteadOfAllocating)
{
    CSmpStreamMemory stream;
    // The size needed here is the index plus one, which wraps to 0 in 32 bits, so the limit has to
    // be tested before any such sum is trusted.
    EXPECT_THROW(stream.At(0xFFFFFFFFu), std::length_error);
    const int32_t value = 1;
    // The last index a stream may hold is kMaxValues - 1, so even a single value at kMaxValues is
    // refused.
    EXPECT_THROW(stream.WriteAt(CSmpStreamMemory::kMaxValues, &value, 1), std::length_error);
    EXPECT_EQ(stream.GetSize(), 0u);
    // A block that would pass the end is refused whole, the cursor where it was.
    stream.SetCursor(CSmpStreamMemory::kMaxValues - 1);
    const int32_t block[] = {1, 2};
    // The first value of the block would still fit and the second would not. Nothing may be stored
    // in that case, or a caller that catches the error would be left with half a block.
    EXPECT_THROW(stream.Append(block, 2), std::length_error);
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetCursor(), CSmpStreamMemory::kMaxValues - 1);
}

namespace {

// The extremes of 16 bits and the values around 0, written narrow.
const std::vector<int32_t> kNarrowValues = {32767, -32768, 0, -1, 1, 32766, -32767};

// Builds the stream most narrow tests start from; without an arena the pointer passed on is null.
// GrowNarrow already counts the new values in size and cursor, so the block must be filled before
// anyone reads it.
std::unique_ptr<CSmpStreamMemory> NarrowStream(std::shared_ptr<CValueArena> arena = nullptr)
{
    auto stream = std::make_unique<CSmpStreamMemory>();
    stream->HoldNarrow(std::move(arena));
    int16_t* narrow = stream->GrowNarrow(uint32_t(kNarrowValues.size()));
    // A fatal assertion cannot be used in a function that returns a value, hence the plain
    // expectation and the separate null check before the copy.
    EXPECT_NE(narrow, nullptr);
    if (narrow != nullptr)
        std::copy(kNarrowValues.begin(), kNarrowValues.end(), narrow);
    return stream;
}

} // namespace

TEST(SmpStreamMemory, ValuesHeldIn16BitsReadBackExactly)
{
    for (const bool inArena : {false, true}) {
        const auto stream = NarrowStream(inArena ? std::make_shared<CValueArena>(1024) : nullptr);
        EXPECT_TRUE(stream->IsNarrow());
        EXPECT_EQ(stream->GetValues(), nullptr) << "no 32-bit array to read in place";
        EXPECT_EQ(stream->GetSize(), uint32_t(kNarrowValues.size()));
        EXPECT_EQ(stream->GetCursor(), uint32_t(kNarrowValues.size()));
        EXPECT_EQ(Values(*stream), kNarrowValues) << inArena;
        int32_t tail[4] = {};
        // Four values are asked for from position 5 of seven, so the two that exist are copied and
        // converted back to 32 bits.
        EXPECT_EQ(stream->ReadAt(tail, 4, 5), 2u);
        EXPECT_EQ(tail[0], 32766);
        EXPECT_EQ(tail[1], -32767);
    }
}

TEST(SmpStreamMemory, OnlyAStreamAskedToAndEmptyHoldsValuesNarrow)
{
    CSmpStreamMemory notAsked;
    EXPECT_EQ(notAsked.GrowNarrow(4), nullptr);
    CSmpStreamMemory holding;
    holding.HoldNarrow(nullptr);
    holding.Push(5);
    // The push has already stored a 32-bit value, so the request for a narrow block is turned down
    // with null and the 5 stays as it was.
    EXPECT_EQ(holding.GrowNarrow(4), nullptr);
    EXPECT_EQ(Values(holding), std::vector<int32_t>{5});
    CSmpStreamMemory tooLong;
    tooLong.HoldNarrow(nullptr);
    // Too large a count is an error, not a refusal: it throws even though this stream is empty and
    // was asked to hold narrow values.
    EXPECT_THROW(tooLong.GrowNarrow(CSmpStreamMemory::kMaxValues + 1), std::length_error);
}

// Every change but the narrow writer's brings the values to 32 bits first, keeping them.
TEST(SmpStreamMemory, AChangeWidensNarrowValuesAndKeepsThem)
{
    // Each row makes one change to a fresh narrow stream of seven values. Several write numbers
    // such as 70000 that 16 bits cannot hold, so a stream left narrow would return something else.
    // Writing at index 8 also leaves a 0 at 7, and the block written at 6 replaces the last value
    // and adds one.
    const struct {
        const char* name;
        void (*change)(CSmpStreamMemory&);
        std::vector<int32_t> expected;
    } cases[] = {
        {"At", [](CSmpStreamMemory& s) { *s.At(1) = 70000; }, {32767, 70000, 0, -1, 1, 32766, -32767}},
        {"At past the end", [](CSmpStreamMemory& s) { *s.At(8) = -70000; },
         {32767, -32768, 0, -1, 1, 32766, -32767, 0, -70000}},
        {"Push at the end", [](CSmpStreamMemory& s) { s.Push(1 << 20); },
         {32767, -32768, 0, -1, 1, 32766, -32767, 1 << 20}},
        {"WriteAt", [](CSmpStreamMemory& s) {
             const int32_t two[] = {40000, -40000};
             s.WriteAt(6, two, 2);
         },
         {32767, -32768, 0, -1, 1, 32766, 40000, -40000}},
        {"Grow", [](CSmpStreamMemory& s) { *s.Grow(1) = 9; }, {32767, -32768, 0, -1, 1, 32766, -32767, 9}},
        {"Ptr", [](CSmpStreamMemory& s) { *s.Ptr(0) = -1; }, {-1, -32768, 0, -1, 1, 32766, -32767}},
        {"Widen", [](CSmpStreamMemory& s) { s.Widen(7); }, kNarrowValues},
    };
    for (const auto& c : cases) {
        const auto stream = NarrowStream();
        c.change(*stream);
        EXPECT_FALSE(stream->IsNarrow()) << c.name;
        EXPECT_EQ(Values(*stream), c.expected) << c.name;
        // Fatal, because the comparison that follows reads through this pointer.
        ASSERT_NE(stream->GetValues(), nullptr) << c.name;
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), stream->GetValues())) << c.name;
    }
}

// A copy shares the narrow block, and either side's change leaves the other as it was;
// the block outlives the arena it came from and the stream that wrote it.
TEST(SmpStreamMemory, ACopySharesNarrowValuesUntilOneSideChanges)
{
    auto arena = std::make_shared<CValueArena>(1024);
    auto first = NarrowStream(arena);
    SSmpHeader header;
    header.end = 7;
    header.peak = -32768;
    first->SetHeader(header);
    // Drops the test's own hold on the arena; the block has to stay valid through what the stream
    // itself keeps.
    arena.reset();

    CSmpStreamMemory copy;
    copy.ShareFrom(*first);
    EXPECT_TRUE(copy.IsNarrow());
    EXPECT_EQ(copy.GetHeader(), header);
    // The cursor is not taken over: the writer's stood at 7 after GrowNarrow, the copy starts at
    // 0.
    EXPECT_EQ(copy.GetCursor(), 0u);
    *first->At(0) = 1;
    EXPECT_EQ(Values(copy), kNarrowValues);
    first.reset();
    EXPECT_EQ(Values(copy), kNarrowValues);

    CSmpStreamMemory second;
    second.ShareFrom(copy);
    // The copy's cursor is at 0, so this replaces its first value, which the second stream must
    // not notice.
    copy.Push(3);
    EXPECT_EQ(Values(second), kNarrowValues);

    // A 32-bit source is copied.
    CSmpStreamMemory wide;
    const int32_t values[] = {1 << 20, -5};
    wide.Append(values, 2);
    CSmpStreamMemory wideCopy;
    wideCopy.ShareFrom(wide);
    *wide.At(0) = 0;
    EXPECT_FALSE(wideCopy.IsNarrow());
    EXPECT_EQ(Values(wideCopy), (std::vector<int32_t>{1 << 20, -5}));
}

TEST(SmpStreamBridge, WithoutFilterValuesAreScaledAndLevelEqualsPeak)
{
    CFloatSource source(CSmpStreamBridge::kFilterNone, {0.5f, -0.25f, 1.0f, -0.75f}, 1, 16);
    source.Import();
    // Sixteen bits scale by 32767 and the product is cut toward zero: 0.5 gives 16383.5, stored as
    // 16383, and -0.25 gives -8191.75, stored as -8191.
    EXPECT_EQ(Values(source), (std::vector<int32_t>{16383, -8191, 32767, -24575}));
    const SSmpHeader& header = source.GetHeader();
    EXPECT_EQ(header.level, 32767);
    EXPECT_EQ(header.peak, 32767);
    EXPECT_EQ(header.rate, 44100);
    EXPECT_EQ(header.loopStart, 3);
    EXPECT_EQ(header.end, 4);
}

TEST(SmpStreamBridge, PeakIsTheValueOfLargestMagnitudeWithItsSign)
{
    CFloatSource source(CSmpStreamBridge::kFilterNone, {0.5f, -0.75f}, 1, 8);
    source.Import();
    EXPECT_EQ(source.GetHeader().peak, -95); // -0.75 x 127, truncated toward zero
}

TEST(SmpStreamBridge, FilterRunsPerChannelOnInterleavedValues)
{
    const double a = 0.6857;
    const std::vector<float> input = {0.1f, -0.2f, 0.3f, 0.05f, -0.1f, 0.2f};
    CFloatSource source(CSmpStreamBridge::kFilterStrong, input, 2, 14);
    source.Import();

    const double scale = 8191.0;
    std::vector<int32_t> expected(input.size());
    double peakBefore = 0.0;
    double peakAfter = 0.0;
    for (int channel = 0; channel < 2; ++channel) {
        // Each channel starts its own history at 0. Channel 0 takes indices 0, 2 and 4, so its
        // first result is 0.1 / (1 - 0.6857), about 0.318, stored as 2606.
        double previous = 0.0;
        for (size_t i = size_t(channel); i < input.size(); i += 2) {
            const double x = input[i];
            // The result is rounded to float before it is scaled. Keeping it in double could
            // change the integer that the truncation leaves.
            const float y = float((x - a * previous) / (1.0 - a));
            previous = x;
            expected[i] = int32_t(double(y) * scale);
            if (std::fabs(x) > std::fabs(peakBefore))
                peakBefore = double(input[i]);
            if (std::fabs(y) > std::fabs(peakAfter))
                peakAfter = y;
        }
    }
    EXPECT_EQ(Values(source), expected);
    // The level comes from the input and the peak from the filtered values: 0.3 gives a level of
    // 2457, while the filter turns the -0.1 that follows it into about -0.973, a peak of -7967.
    EXPECT_EQ(source.GetHeader().level, int32_t(peakBefore * scale));
    EXPECT_EQ(source.GetHeader().peak, int32_t(peakAfter * scale));
    EXPECT_NE(source.GetHeader().level, source.GetHeader().peak);
}

TEST(SmpStreamBridge, OutOfRangeProductsStoreTheSmallestValue)
{
    CFloatSource source(CSmpStreamBridge::kFilterNone, {4.0f, -4.0f, NAN}, 1, 32);
    source.Import();
    // C++ leaves the conversion of NaN or a too large double to int32_t undefined, so the stored
    // result is pinned here. An overflow upward gives INT32_MIN too, not INT32_MAX.
    EXPECT_EQ(Values(source), (std::vector<int32_t>{INT32_MIN, INT32_MIN, INT32_MIN}));
}

TEST(SmpStreamBridge, ASourceWithoutChannelsOrValuesImportsNothing)
{
    CFloatSource noChannels(CSmpStreamBridge::kFilterWeak, {0.5f, 0.5f}, 0, 16);
    noChannels.Import();
    EXPECT_EQ(noChannels.GetSize(), 0u);

    CFloatSource empty(CSmpStreamBridge::kFilterWeak, {}, 2, 16);
    empty.Import();
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_EQ(empty.GetHeader().peak, 0);
}

TEST(SmpStreamBridgeDecode, HasNoSourceAndKeepsWhatTheDecoderWrote)
{
    CSmpStreamBridgeDecode stream;
    EXPECT_EQ(stream.GetFilter(), CSmpStreamBridge::kFilterNone);
    EXPECT_EQ(stream.GetSourceHeader(), SSmpHeader{});
    stream.Push(42);
    // Importing must not clear or replace what was pushed before.
    stream.Import();
    EXPECT_EQ(Values(stream), (std::vector<int32_t>{42}));
}

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/ud1/strokereader.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;

namespace {

// A 14-bit stroke of values 1 to 100 whose loop, when it has one, runs from 40 to its end.
void FillSource(CSmpStreamMemory& source, bool looped, int32_t peak)
{
    for (int32_t i = 1; i <= 100; ++i)
        source.Push(i == 100 ? peak : i);
    SSmpHeader header;
    header.channels = 1;
    header.bits = 14;
    header.end = 100;
    header.loopStart = looped ? 40 : 100;
    header.peak = peak;
    header.level = peak;
    source.SetHeader(header);
}

// What position p of the stroke reads as: wrapped round the loop, silence past the end of a
// stroke without one, shifted right by shift bits.
int32_t Expected(const CSmpStreamMemory& source, uint64_t p, int32_t shift)
{
    const SSmpHeader& header = source.GetHeader();
    if (p >= uint64_t(header.end)) {
        if (header.loopStart >= header.end)
            return 0;
        p = uint64_t(header.loopStart) + (p - uint64_t(header.loopStart)) % uint64_t(header.end - header.loopStart);
    }
    return source.GetValues()[p] >> shift;
}

} // namespace

// Whether the reader hands out the source's values where they lie (no shift) or copies and
// shifts them (a peak above the encoder's resolution), every run of values reads the same:
// across the end, round the loop again and again, and into the silence after a stroke
// without a loop.
TEST(StrokeReader, ValuesReadInPlaceOrCopiedFollowTheLoop)
{
    const struct {
        const char* name;
        bool looped;
        int32_t peak;
        int32_t shift;
    } cases[] = {
        {"looped, read in place", true, 100, 0},
        {"looped, shifted", true, 16000, 1},
        {"unlooped, read in place", false, 100, 0},
        {"unlooped, shifted", false, 16000, 1},
    };
    const uint32_t runs[] = {7, 33, 1, 60, 59, 13, 100, 2, 45};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSmpStreamMemory source;
        FillSource(source, c.looped, c.peak);
        CStrokeReader reader(source, 14, 2);
        ASSERT_EQ(reader.GetShift(), -c.shift);
        uint64_t position = 0;
        for (uint32_t n : runs) {
            const int32_t* values = reader.ReadValues(n);
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(values[i], Expected(source, position + i, c.shift)) << "value " << position + i;
            position += n;
        }
        reader.Seek(95);
        EXPECT_EQ(reader.ReadValues(3)[2], Expected(source, 97, c.shift));
    }
}

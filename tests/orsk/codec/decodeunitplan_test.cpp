#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orsk/codec/util/internal/decodeunitplan.h"

using namespace Orsk::Codec;

namespace {

constexpr uint32_t kKiB = 1024;
constexpr uint32_t kMiB = 1024 * kKiB;

// Strokes of these sizes one after another from byte 64 of a payload that ends with them.
std::vector<SStrokeExtent> SideBySide(const std::vector<uint32_t>& sizes)
{
    std::vector<SStrokeExtent> places;
    uint32_t at = 64;
    for (const uint32_t bytes : sizes) {
        places.push_back({at, bytes});
        at += bytes;
    }
    return places;
}

uint32_t LengthOf(const std::vector<SStrokeExtent>& places)
{
    return places.empty() ? 0 : places.back().at + places.back().bytes;
}

// Whatever the plan's order, each stroke is in one unit, and a unit's strokes follow each
// other without a gap: a decoded unit gives back one range of the payload.
void ExpectEveryStrokeOnceSideBySide(const std::vector<SStrokeExtent>& places,
                                     const std::vector<Util::SDecodeUnit>& units)
{
    std::vector<int> seen(places.size(), 0);
    for (const Util::SDecodeUnit& unit : units) {
        ASSERT_FALSE(unit.strokes.empty());
        EXPECT_EQ(unit.extent.at, places[unit.strokes.front()].at);
        uint64_t end = unit.extent.at;
        for (const size_t stroke : unit.strokes) {
            ++seen[stroke];
            EXPECT_EQ(places[stroke].at, end) << "stroke " << stroke;
            end += places[stroke].bytes;
        }
        EXPECT_EQ(unit.extent.at + uint64_t(unit.extent.bytes), end);
    }
    EXPECT_EQ(seen, std::vector<int>(places.size(), 1));
}

} // namespace

// The order the workers take the units in, by each unit's first stroke.
TEST(DecodeUnitPlan, LongStrokesFirstOtherwiseTheFilesOrder)
{
    std::vector<SStrokeExtent> unplaced = SideBySide({50 * kKiB, 50 * kKiB});
    unplaced.insert(unplaced.begin(), SStrokeExtent{0, 0});
    const struct {
        const char* name;
        std::vector<SStrokeExtent> places;
        int threads;
        std::vector<size_t> firstStrokes;
    } cases[] = {
        // Sorted by their exact sizes, these would come from all over the file.
        {"strokes of about one size",
         SideBySide({3 * kMiB / 2, 8 * kMiB / 5, 7 * kMiB / 5, 31 * kMiB / 20, 29 * kMiB / 20, 3 * kMiB / 2}),
         2,
         {0, 1, 2, 3, 4, 5}},
        {"long strokes among short ones, by halvings of the longest",
         SideBySide({100 * kKiB, 100 * kKiB, 8 * kMiB, 100 * kKiB, 3 * kMiB, 100 * kKiB}),
         1,
         {2, 4, 0, 3, 5}},
        {"a stroke the decoder could not place goes alone", unplaced, 1, {0, 1}},
        {"one stroke", SideBySide({5 * kMiB}), 8, {0}},
        {"no stroke", {}, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Util::SDecodeUnit> units = Util::PlanDecodeUnits(c.places, LengthOf(c.places), c.threads);
        ExpectEveryStrokeOnceSideBySide(c.places, units);
        std::vector<size_t> firstStrokes;
        for (const Util::SDecodeUnit& unit : units)
            firstStrokes.push_back(unit.strokes.front());
        EXPECT_EQ(firstStrokes, c.firstStrokes);
    }
}

// Short strokes go together in units of a worker's share of the file, and in units of 128 KB
// over its last stretch, whose pages then go back one after another as the decode ends.
TEST(DecodeUnitPlan, ShortStrokesGoTogetherInShorterUnitsAtTheEnd)
{
    const std::vector<SStrokeExtent> places = SideBySide(std::vector<uint32_t>(200, 40 * kKiB));
    const uint32_t length = LengthOf(places);
    const int threads = 2;
    const std::vector<Util::SDecodeUnit> units = Util::PlanDecodeUnits(places, length, threads);
    ExpectEveryStrokeOnceSideBySide(places, units);
    const uint32_t share = length / (threads * 8);
    const uint32_t lastFrom = length - 8 * threads * 128 * kKiB;
    size_t next = 0;
    for (const Util::SDecodeUnit& unit : units) {
        EXPECT_EQ(unit.strokes.front(), next) << "units in the file's order";
        next = unit.strokes.back() + 1;
        EXPECT_LE(unit.extent.bytes, unit.extent.at >= lastFrom ? 128 * kKiB : share) << "unit at " << unit.extent.at;
    }
    EXPECT_EQ(units.front().strokes.size(), share / (40 * kKiB));
}

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "orsk/codec/internal/strokeextents.h"

using namespace Orsk::Codec;

namespace {

std::vector<std::pair<uint32_t, uint32_t>> IdsAndPlaces(const CStrokeExtents& extents)
{
    std::vector<std::pair<uint32_t, uint32_t>> listed;
    for (const auto& [id, extent] : extents)
        listed.emplace_back(id, extent.at);
    return listed;
}

} // namespace

// Sections found out of the order of their ids are found by id all the same, and of two
// sections of one id the one found first is the stroke, as a walk from the start finds it.
TEST(StrokeExtents, FindsEachIdAtTheFirstSectionFoundOfIt)
{
    CStrokeExtents extents;
    extents.Add(7, {100, 10});
    extents.Add(3, {110, 20});
    extents.Add(7, {130, 30});
    extents.Add(1, {160, 40});
    extents.Order();

    EXPECT_EQ(IdsAndPlaces(extents), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 160}, {3, 110}, {7, 100}}));
    EXPECT_EQ(extents.at(7), (SStrokeExtent{100, 10}));
    EXPECT_EQ(extents.find(2), extents.end());
    EXPECT_THROW(extents.at(2), std::out_of_range);

    extents.KeepOnly({1, 1, 2, 7, 9});
    EXPECT_EQ(IdsAndPlaces(extents), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 160}, {7, 100}}));
    EXPECT_EQ(extents.find(3), extents.end());
}

// Where the usage displays split: the bars' used share and the circle's free sector.
#include <gtest/gtest.h>

#include "orsk/filemanager/view/usage/usagegeometry.h"

using namespace Orsk::FileManager::View;

TEST(UsageGeometry, TheBarsSplit)
{
    const struct {
        SUsageShares shares;
        int width;
        int used;
        bool free;
    } rows[] = {
        {{90, 0, 10}, 350, 35, true},  {{0, 0, 100}, 350, 350, false}, {{0, 0, 0}, 350, 0, false},
        {{99.8, 0, 0.2}, 350, 0, true}, {{99.7, 0, 0.3}, 400, 2, true},
        {{50, 20, 30}, 100, 30, true},
    };
    for (const auto& row : rows) {
        const SUsageShares::SBar bar = row.shares.GetBar(row.width);
        EXPECT_EQ(bar.usedWidth, row.used) << row.shares.used << " of " << row.width;
        EXPECT_EQ(bar.freePart, row.free) << row.shares.used << " of " << row.width;
        EXPECT_EQ(bar.dividerX, row.used);
    }
}

// The circle's free sector; nothing but the outline when there is nothing to divide.
TEST(UsageGeometry, TheCirclesFreeAngle)
{
    const struct {
        SUsageShares shares;
        int size;
        std::optional<double> angle;
    } rows[] = {
        {{75, 0, 25}, 20, 270.0}, {{0, 0, 100}, 20, 0.0},      {{100, 0, 0}, 20, 360.0},
        {{0, 0, 0}, 20, std::nullopt}, {{50, 0, 50}, 4, std::nullopt}, {{0.5, 0.2, 0.1}, 20, std::nullopt},
        {{40, 20, 40}, 20, 216.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.shares.GetFreeAngle(row.size, row.size), row.angle) << row.shares.used << " at " << row.size;
}

// The progress bar's value and where its bar goes.
#include <cmath>

#include <gtest/gtest.h>

#include "orsk/widget/logic/progressmodel.h"

using namespace Orsk::Widget;

// Values are clamped; only a full bar starts the delay after which it empties, and only a
// bar still full when the delay runs out empties.
TEST(ProgressModel, ValuesAndTheEmptyingDelay)
{
    const struct {
        double given;
        double stored;
        bool delay;
        double afterDelay;
    } rows[] = {
        {0.0, 0.0, false, 0.0},  {0.25, 0.25, false, 0.25}, {0.999, 0.999, false, 0.999},
        {1.0, 1.0, true, 0.0},   {1.5, 1.0, true, 0.0},     {-0.2, 0.0, false, 0.0},
        {NAN, 0.0, false, 0.0},
    };
    for (const auto& row : rows) {
        CProgressModel model;
        EXPECT_EQ(model.SetValue(row.given), row.delay) << row.given;
        EXPECT_EQ(model.GetValue(), row.stored) << row.given;
        model.OnDelayElapsed();
        EXPECT_EQ(model.GetValue(), row.afterDelay) << row.given;
    }
    CProgressModel model;
    model.SetValue(1.0);
    model.SetValue(0.3);
    model.OnDelayElapsed();
    EXPECT_EQ(model.GetValue(), 0.3) << "a new operation's value stays";
}

TEST(ProgressModel, TheBarIsCentredOrFillsALowWindow)
{
    CProgressModel model;
    model.SetValue(0.5);
    const struct {
        int width, height;
        int y, barHeight, fill;
    } rows[] = {{200, 25, 5, 15, 100}, {200, 15, 0, 15, 100}, {201, 10, 0, 10, 100}, {3, 40, 12, 15, 1}};
    for (const auto& row : rows) {
        const auto geometry = model.GetGeometry(row.width, row.height, 15);
        EXPECT_EQ(geometry.y, row.y) << row.height;
        EXPECT_EQ(geometry.height, row.barHeight) << row.height;
        EXPECT_EQ(geometry.fillWidth, row.fill) << row.width;
    }
}

// The bar's own text says how far it is, never more than is done: 99.9 % is not yet 100.
TEST(ProgressModel, TheShownPercentRoundsDown)
{
    const struct {
        double given;
        int shown;
    } rows[] = {{0.0, -1}, {-1, -1}, {0.004, 0}, {0.29, 29}, {0.75, 75}, {0.999, 99}, {1.0, 100}, {0.57, 57}};
    for (const auto& row : rows) {
        CProgressModel model;
        model.SetValue(row.given);
        EXPECT_EQ(model.GetShownPercent(), row.shown) << row.given;
    }
}

// The weighted progress of a feature's run.
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/progresssteps.h"

using Orsk::FileManager::Feature::CProgressSteps;

namespace {

// One row of the table: step counts the NextStep calls made before Map, so 0 is the first step;
// percent is progress inside that step, expected that of the whole run.
struct SCase {
    const char* name;
    std::vector<uint32_t> weights;
    uint32_t step;
    double percent;
    double expected;
};

CProgressSteps Steps(const std::vector<uint32_t>& weights)
{
    CProgressSteps steps;
    for (const uint32_t weight : weights)
        steps.AddStep(weight);
    return steps;
}

} // namespace

TEST(ProgressSteps, EachStepTakesItsShareOfTheRun)
{
    // Weights 2, 10, 100, 10 sum to 122, so half of the third step gives (2 + 10 + 50) / 122 =
    // 50.820.
    const SCase cases[] = {
        {"first step starts at 0", {2, 10, 100, 10}, 0, 0, 0},
        {"first step ends at its share", {2, 10, 100, 10}, 0, 100, 1.639},
        {"half of the third step", {2, 10, 100, 10}, 2, 50, 50.820},
        {"the last step ends the run", {2, 10, 100, 10}, 3, 100, 100},
        {"a new backup: synchronised", {2, 100, 10}, 0, 100, 1.786},
        {"a new backup: uploaded", {2, 100, 10}, 1, 100, 91.071},
        {"a new backup: archive written", {2, 100, 10}, 2, 100, 100},
        {"a restore: planned", {2, 10, 100}, 1, 100, 10.714},
        {"past the last step the run is done", {2, 10}, 2, 0, 100},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CProgressSteps steps = Steps(c.weights);
        // The last row moves on twice over two steps, leaving no current step, and Map must then
        // give 100 even for 0.
        for (uint32_t i = 0; i < c.step; ++i)
            steps.NextStep();
        EXPECT_NEAR(steps.Map(c.percent), c.expected, 0.001);
    }
}

TEST(ProgressSteps, TheSharesAreFixedByTheFirstMapUntilReset)
{
    CProgressSteps steps;
    EXPECT_EQ(steps.Map(50), 0) << "no step: nothing to show";
    steps.AddStep(1);
    EXPECT_EQ(steps.Map(50), 0) << "a step added after the first Map does not count";

    steps = Steps({1, 1});
    EXPECT_NEAR(steps.Map(100), 50, 1e-9);
    steps.AddStep(2);
    // Counting the new weight would give 1 / 4, or 25.
    EXPECT_NEAR(steps.Map(100), 50, 1e-9);
    steps.Reset();
    steps.AddStep(1);
    steps.AddStep(3);
    // 1 / (1 + 3) is 25; had Reset kept the old weights, it would be 1 / 8, or 12.5.
    EXPECT_NEAR(steps.Map(100), 25, 1e-9) << "after Reset the new weights count";
}

TEST(ProgressSteps, AtMost128StepsAreHeld)
{
    CProgressSteps steps;
    for (uint32_t i = 0; i < CProgressSteps::kMaxSteps; ++i)
        ASSERT_TRUE(steps.AddStep(1));
    EXPECT_FALSE(steps.AddStep(1));
    EXPECT_EQ(steps.GetCount(), CProgressSteps::kMaxSteps);
    // One call fewer than there are steps keeps the last one current.
    for (uint32_t i = 0; i < CProgressSteps::kMaxSteps - 1; ++i)
        steps.NextStep();
    EXPECT_NEAR(steps.Map(100), 100, 1e-9);
}

TEST(ProgressSteps, WeightsOfZeroGiveNoProgressInsteadOfNaN)
{
    CProgressSteps steps = Steps({0, 0});
    // NaN compares unequal to everything, so this check would catch a 0 / 0.
    EXPECT_EQ(steps.Map(100), 0);
}

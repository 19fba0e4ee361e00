// The seed count a soak hands the sweeps: only a plain whole number in range is taken, so
// that a typo never runs the everyday count while the soak reports itself as many seeds.
#include <gtest/gtest.h>

#include "tests/support/envoverride.h"
#include "tests/support/seedcount.h"

using namespace Sorvel::Test;

namespace {

TEST(SeedCount, TakesOnlyAPlainCountInRange)
{
    const struct {
        const char* text;
        std::optional<size_t> count;
    } cases[] = {
        {"40", 40},    {"1", 1},       {"100000", 100000}, {"0", std::nullopt},     {"100001", std::nullopt},
        {"", std::nullopt}, {"-3", std::nullopt}, {"4O", std::nullopt}, {" 40", std::nullopt}, {"40 ", std::nullopt},
        {"1e3", std::nullopt}, {"99999999999999999999999", std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(ParseSeedCount(each.text), each.count) << '"' << each.text << '"';
}

TEST(SeedCount, TheVariableOverridesTheEverydayCount)
{
    {
        const CEnvOverride unset(kSeedsVariable, std::nullopt);
        EXPECT_EQ(SweepSeeds(3), 3u);
    }
    const CEnvOverride set(kSeedsVariable, "40");
    EXPECT_EQ(SweepSeeds(3), 40u);
}

TEST(SeedCountDeathTest, AValueThatIsNoCountStopsWithItsName)
{
    // The test program runs threads of its own: the child starts afresh rather than forked
    // from among them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CEnvOverride set(kSeedsVariable, "many");
    EXPECT_EXIT(SweepSeeds(3), testing::ExitedWithCode(2), "SORVEL_SEEDS=\"many\" is not a seed count");
}

} // namespace

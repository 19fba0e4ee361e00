/*
 * Checks the running total that CCacheSizes keeps of file sizes by name. One table-driven test
 * replays a list of changes on a fresh object and compares the total after each of them; a second
 * checks how bytes become whole megabytes.
 */
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/filecache/cachesizes.h"

using Orsk::FileManager::CCacheSizes;

namespace {

constexpr int64_t kMiB = 1048576;

// One change to the sizes, and the total it leaves.
struct SSizesStep {
    enum EOp { SET, FORGET, CLEAR } op;
    const char* name;
    // Used by SET only; the other steps give 0 here.
    int64_t bytes;
    int64_t totalAfter;
};

struct SSizesCase {
    const char* what;
    // Names are compared whole and by case: x/a.upno adds to a.upno instead of replacing it, and
    // forgetting A.UPNO leaves a.upno counted.
    std::vector<SSizesStep> steps;
};

class CacheSizes : public testing::TestWithParam<SSizesCase> {};

TEST_P(CacheSizes, KeepTheTotalOfTheFilesAsTheyComeAndGo)
{
    CCacheSizes sizes;
    for (const SSizesStep& step : GetParam().steps) {
        if (step.op == SSizesStep::SET)
            sizes.Set(step.name, step.bytes);
        else if (step.op == SSizesStep::FORGET)
            sizes.Forget(step.name);
        else
            sizes.Clear();
        // Checked after every step, not just at the end, so a wrong total shows at the step that
        // caused it.
        EXPECT_EQ(sizes.GetTotalBytes(), step.totalAfter) << step.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CacheSizes,
    testing::Values(
        SSizesCase{"two files add up", {{SSizesStep::SET, "a.upno", 10, 10}, {SSizesStep::SET, "b.usmp", 5, 15}}},
        // A file stored again over its old copy counts once, at its new size.
        SSizesCase{"a name stored again replaces its size",
                   {{SSizesStep::SET, "a.upno", 10, 10}, {SSizesStep::SET, "a.upno", 4, 4},
                    {SSizesStep::SET, "x/a.upno", 1, 5}}},
        SSizesCase{"a forgotten name leaves the total",
                   {{SSizesStep::SET, "a.upno", 10, 10}, {SSizesStep::SET, "b.usmp", 5, 15},
                    {SSizesStep::FORGET, "a.upno", 0, 5}, {SSizesStep::FORGET, "a.upno", 0, 5}}},
        SSizesCase{"an unknown name changes nothing", {{SSizesStep::SET, "a.upno", 7, 7},
                                                        {SSizesStep::FORGET, "A.UPNO", 0, 7}}},
        SSizesCase{"an empty file counts nothing but is known",
                   {{SSizesStep::SET, "a.upno", 0, 0}, {SSizesStep::FORGET, "a.upno", 0, 0}}},
        SSizesCase{"clearing starts again", {{SSizesStep::SET, "a.upno", 7, 7}, {SSizesStep::CLEAR, "", 0, 0},
                                              {SSizesStep::SET, "a.upno", 3, 3}}}),
    [](const testing::TestParamInfo<SSizesCase>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores: "two files add up" becomes
        // two_files_add_up. Two descriptions must not turn into the same name.
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(CacheSizesInMB, RoundDownToWholeMegabytes)
{
    // 3.5 MiB gives 3, not 4. The last case, 107374182400 bytes, does not fit in 32 bits, though
    // its 102400 megabytes do.
    struct {
        int64_t bytes;
        uint32_t mb;
    } const cases[] = {{0, 0}, {kMiB - 1, 0}, {kMiB, 1}, {3 * kMiB + kMiB / 2, 3}, {102400 * kMiB, 102400}};
    for (const auto& c : cases) {
        CCacheSizes sizes;
        sizes.Set("a.upno", c.bytes);
        EXPECT_EQ(sizes.GetTotalMB(), c.mb) << c.bytes;
    }
}

} // namespace

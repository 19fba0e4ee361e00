// A test program for the test registration's own test: suites that pass, fail, skip and mix
// the three. Never registered as tests itself: one of its cases fails on purpose.
#include <gtest/gtest.h>

TEST(Sums, AddsTwo) { EXPECT_EQ(1 + 1, 2); }
TEST(Sums, AddsThree) { EXPECT_EQ(1 + 2, 4) << "the sum that is wrong on purpose"; }
TEST(Sums, AddsFour) { EXPECT_EQ(2 + 2, 4); }
TEST(Sums, DISABLED_NeverRuns) { FAIL() << "a disabled case ran"; }
TEST(Skips, OnlySkips) { GTEST_SKIP() << "nothing to check here"; }
TEST(Mixed, Skips) { GTEST_SKIP() << "nothing to check here"; }
TEST(Mixed, Passes) { SUCCEED(); }
TEST(SkipAndFail, Skips) { GTEST_SKIP() << "nothing to check here"; }
TEST(SkipAndFail, Fails) { FAIL() << "the case that fails on purpose"; }

class Sizes : public testing::TestWithParam<int> {};
TEST_P(Sizes, ArePositive) { EXPECT_GT(GetParam(), 0); }
INSTANTIATE_TEST_SUITE_P(Small, Sizes, testing::Values(1, 2, 3));

// More cases than one test of a suite takes: they run in two parts, and the last case fails.
class Counts : public testing::TestWithParam<int> {};
TEST_P(Counts, AreBelowFortyFive) { EXPECT_LT(GetParam(), 45) << "the count that is too high on purpose"; }
INSTANTIATE_TEST_SUITE_P(Many, Counts, testing::Range(1, 46));

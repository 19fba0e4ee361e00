#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "src/windowlogic/conversionstate.h"
#include "src/windowlogic/downloadsize.h"
#include "src/windowlogic/partitionpageplan.h"
#include "src/windowlogic/statusfields.h"
#include "src/windowlogic/progressreadout.h"
#include "src/windowlogic/timeleft.h"

namespace {

using SPartition = SPartitionPagePlan::SPartition;

std::vector<wxString> PageNames(const SPartitionPagePlan& plan)
{
    std::vector<wxString> names;
    for (const auto& page : plan.pages)
        names.push_back(page.name);
    return names;
}

// A hidden partition has its page from the start, kept out of sight, so that a notice about
// its files can bring it forward.
TEST(PartitionPagePlan, HiddenPartitionsGetAPageThatStartsHiddenUnlessAllAreShown)
{
    const std::vector<SPartition> partitions = {
        {"Piano", false, true}, {"Samp Lib", false, true}, {"RAMFS", true, false}, {"Program", false, false}};
    const SPartitionPagePlan shown = SPartitionPagePlan::Make(partitions, false);
    EXPECT_EQ(PageNames(shown), (std::vector<wxString>{"Piano", "Samp Lib", "RAMFS", "Program"}));
    EXPECT_TRUE(shown.pages[2].startHidden);
    EXPECT_FALSE(shown.pages[3].startHidden);
    EXPECT_EQ(shown.pages[3].partition, 3) << "a page keeps the instrument's index of its partition";
    EXPECT_EQ(shown.programTab, 3);
    EXPECT_EQ(shown.PageToSelect(-1), 2) << "the hidden page is not in the book";
    EXPECT_EQ(shown.PageToSelect(3), 2) << "the book has three pages";
    EXPECT_TRUE(shown.inspectorOffered);

    const SPartitionPagePlan all = SPartitionPagePlan::Make(partitions, true);
    EXPECT_EQ(PageNames(all), (std::vector<wxString>{"Piano", "Samp Lib", "RAMFS", "Program"}));
    EXPECT_FALSE(all.pages[2].startHidden);
    EXPECT_EQ(all.PageToSelect(-1), 3);
    EXPECT_EQ(all.PageToSelect(2), 2);
}

TEST(PartitionPagePlan, TheInspectorIsOfferedWhenAnyPartitionHasItsFilesHiddenOnesIncluded)
{
    EXPECT_FALSE(SPartitionPagePlan::Make({{"Program", false, false}}, false).inspectorOffered);
    EXPECT_TRUE(SPartitionPagePlan::Make({{"Program", false, false}, {"Piano", true, true}}, false).inspectorOffered);
}

TEST(PartitionPagePlan, TheSelectionAfterARebuildKeepsALaterPageOrGoesToTheProgramPage)
{
    const SPartitionPagePlan plan =
        SPartitionPagePlan::Make({{"Piano"}, {"Samp Lib"}, {"Program"}, {"Live"}}, false);
    struct SCase {
        int previous;
        int expected;
    } cases[] = {
        {2, 2},   // the third page stays
        {3, 3},
        {0, 2},   // the first page gives way to "Program"
        {-1, 2},  // nothing was selected
        {4, 2},   // the page is gone
    };
    for (const SCase& c : cases)
        EXPECT_EQ(plan.PageToSelect(c.previous), c.expected) << c.previous;
    EXPECT_EQ(SPartitionPagePlan::Make({{"Piano"}, {"Samp Lib"}}, false).PageToSelect(-1), 0);
    EXPECT_EQ(SPartitionPagePlan::Make({}, false).PageToSelect(-1), -1);
}

TEST(PartitionPagePlan, OnlyTheFirstNineTabsShownHaveAShortcut)
{
    EXPECT_EQ(SPartitionPagePlan::MenuLabel("Piano", 0), "Piano\tCtrl+1");
    EXPECT_EQ(SPartitionPagePlan::MenuLabel("Live", 8), "Live\tCtrl+9");
    EXPECT_EQ(SPartitionPagePlan::MenuLabel("Settings", 9), "Settings");
    EXPECT_EQ(SPartitionPagePlan::MenuLabel("Pedal", 20), "Pedal");
    EXPECT_EQ(SPartitionPagePlan::MenuLabel("System", -1), "System") << "a hidden tab";
    // Hidden tabs are not counted: Ctrl+1 is the first tab the user sees.
    EXPECT_EQ(SPartitionPagePlan::ShownPositions({false, true, true, false, true}),
              (std::vector<int>{-1, 0, 1, -1, 2}));
    EXPECT_EQ(SPartitionPagePlan::ShownPositions({}), std::vector<int>{});
}

TEST(PartitionPagePlan, AnInstrumentReportingMorePartitionsThanPagesKeepsTheFirst)
{
    std::vector<SPartition> many(40, SPartition{"Bank"});
    EXPECT_EQ(SPartitionPagePlan::Make(many, false).pages.size(), static_cast<size_t>(SPartitionPagePlan::kMaxPages));
}

TEST(PartitionPagePlan, FindsTabsByLabelIgnoringLetterCase)
{
    const std::vector<wxString> labels = {"piano", "samp lib", "program"};
    EXPECT_EQ(SPartitionPagePlan::FindTabIndex(labels, "Samp Lib"), 1);
    EXPECT_EQ(SPartitionPagePlan::FindTabIndex(labels, "PROGRAM"), 2);
    EXPECT_EQ(SPartitionPagePlan::FindTabIndex(labels, "Programs"), -1);
    EXPECT_EQ(SPartitionPagePlan::FindTabIndex(labels, "Pian"), -1);
}

TEST(ConversionState, RemembersEachPartitionThatNeedsAConversionOnce)
{
    SConversionState state;
    EXPECT_TRUE(state.Report(3, CONTENT_CONVERTIBLE));
    EXPECT_TRUE(state.Report(5, CONTENT_CONVERTIBLE));
    EXPECT_TRUE(state.Report(3, CONTENT_CONVERTIBLE));
    EXPECT_EQ(state.GetPending(), (std::vector<std::uint32_t>{3, 5}));
    EXPECT_TRUE(state.NeedsConversion(3));
    EXPECT_EQ(state.GetLastState(), CONTENT_CONVERTIBLE);

    // A later check that passes or fails otherwise clears the partition's need.
    EXPECT_TRUE(state.Report(3, CONTENT_FAILED));
    EXPECT_FALSE(state.NeedsConversion(3));
    EXPECT_TRUE(state.NeedsAnyConversion());
    EXPECT_EQ(state.TakePending(), (std::vector<std::uint32_t>{3, 5}));
    EXPECT_TRUE(state.GetPending().empty());
}

TEST(ConversionState, IgnoresPartitionIndicesOutsideItsTable)
{
    SConversionState state;
    for (int partition : {-1, 32, 1000}) {
        EXPECT_FALSE(state.Report(partition, CONTENT_CONVERTIBLE)) << partition;
        EXPECT_FALSE(state.NeedsConversion(partition)) << partition;
    }
    EXPECT_TRUE(state.GetPending().empty());
    EXPECT_FALSE(state.NeedsAnyConversion());
    EXPECT_TRUE(state.Report(31, CONTENT_CONVERTIBLE));
}

TEST(ConversionState, TheRestrictionIsAppliedWhileNeededAndLiftedOnce)
{
    SConversionState state;
    EXPECT_EQ(state.SettleRestriction(), SConversionState::RESTRICTION_UNCHANGED);
    state.Report(2, CONTENT_CONVERTIBLE);
    EXPECT_EQ(state.SettleRestriction(), SConversionState::RESTRICTION_APPLY);
    EXPECT_TRUE(state.IsRestricted());
    EXPECT_EQ(state.SettleRestriction(), SConversionState::RESTRICTION_APPLY) << "re-applied after each operation";
    state.Report(2, CONTENT_PASSED);
    EXPECT_EQ(state.SettleRestriction(), SConversionState::RESTRICTION_LIFT);
    EXPECT_EQ(state.SettleRestriction(), SConversionState::RESTRICTION_UNCHANGED);

    state.Report(4, CONTENT_CONVERTIBLE);
    state.SettleRestriction();
    state.Reset();
    EXPECT_TRUE(state.GetPending().empty());
    EXPECT_FALSE(state.IsRestricted());
    EXPECT_EQ(state.SettleRestriction(), SConversionState::RESTRICTION_UNCHANGED);
}

TEST(TimeLeft, IsWrittenInWholeMinutesOrLessThanOne)
{
    struct SCase {
        double seconds;
        bool showRate;
        const char* text;
    } cases[] = {
        {95, false, "About 2 minutes"},  // 35 seconds over half a minute round up
        {90, false, "About 1 minute"},
        {151, false, "About 3 minutes"},
        {61, false, "About 1 minute"},
        {60, false, "Less than one minute"},
        {5, false, "Less than one minute"},
        {95, true, "About 2 minutes (1234.6KB/s)"},
        {5, true, "Less than one minute (1234.6KB/s)"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CTimeLeft::Format(c.seconds, 1234.56, c.showRate), c.text) << c.seconds;
}

TEST(TimeLeft, IsRewrittenAtMostOnceASecondOnAClockThatKeepsRunning)
{
    long now = 50000;
    CTimeLeft timeLeft([&] { return now; }, false);
    wxString text;
    // The clock starts at the first estimate: nothing is written in its first second.
    EXPECT_FALSE(timeLeft.Update(200, 10, text));
    now += 1000;
    EXPECT_FALSE(timeLeft.Update(200, 10, text));
    now += 1;
    ASSERT_TRUE(timeLeft.Update(200, 10, text));
    EXPECT_EQ(text, "About 3 minutes");
    now += 600;
    EXPECT_FALSE(timeLeft.Update(100, 10, text));
    now += 401;
    ASSERT_TRUE(timeLeft.Update(30, 10, text));
    EXPECT_EQ(text, "Less than one minute");
    // A next operation goes on from the last write.
    now += 500;
    EXPECT_FALSE(timeLeft.Update(500, 10, text));
}

// The bar's rate and time left: nothing in an operation's first second, then the session's
// estimate where it has one, else what the share done so far took.
TEST(ProgressReadout, TellsRateAndTimeLeftOnceAnOperationRunsASecond)
{
    long now = 7000;
    CProgressReadout readout([&] { return now; });
    readout.Start();
    now += 999;
    EXPECT_EQ(readout.Update(40, 900, true, 30), "") << "within the first second";
    now += 1;
    EXPECT_EQ(readout.Update(40, 900, true, 30), "900 KB/s, 30 seconds left");
    EXPECT_EQ(readout.Update(40, 1536, true, 150), "1.5 MB/s, About 3 minutes left");
    // No estimate: 20 % took 1 second, so 80 % take 4; no rate measured: none told.
    EXPECT_EQ(readout.Update(20, 0, false, 0), "4 seconds left");
    EXPECT_EQ(readout.Update(0, 900, false, 0), "") << "nothing done, nothing to tell";
    EXPECT_EQ(readout.Update(100, 900, true, 0), "") << "done";
    // The next operation counts from its own start.
    readout.Reset();
    now += 60000;
    EXPECT_EQ(readout.Update(10, 900, true, 30), "");
}

// The file layer says "not yet known" with the largest double: no such figure reaches the
// bar, nor one that is not finite; the time left then comes from the share done so far.
TEST(ProgressReadout, LeavesOutARateOrTimeNotYetKnown)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct SCase {
        double rate;
        bool estimateValid;
        double secondsLeft;
        const char* text;
    } cases[] = {
        {kMax, false, 0, "8 seconds left"},  // 20 % took 2 seconds
        {kMax, true, kMax, "8 seconds left"},
        {kInf, true, kInf, "8 seconds left"},
        {nan, true, nan, "8 seconds left"},
        {-1, true, -5, "8 seconds left"},
        {900, true, kMax, "900 KB/s, 8 seconds left"},
        {kMax, true, 30, "30 seconds left"},
    };
    for (const SCase& c : cases) {
        long now = 0;
        CProgressReadout readout([&] { return now; });
        readout.Start();
        now = 2000;
        EXPECT_EQ(readout.Update(20, c.rate, c.estimateValid, c.secondsLeft), c.text) << c.rate << " " << c.secondsLeft;
    }
    EXPECT_EQ(CTimeLeft::Format(30, kMax, true), "Less than one minute");
    EXPECT_EQ(CTimeLeft::Format(30, 0, true), "Less than one minute");
}

TEST(ProgressReadout, WritesRatesAndTimesAsAPersonSaysThem)
{
    const std::pair<double, const char*> rates[] = {
        {0.4, "0 KB/s"}, {850, "850 KB/s"}, {999.4, "999 KB/s"}, {999.6, "1.0 MB/s"}, {1280, "1.2 MB/s"}};
    for (const auto& [rate, text] : rates)
        EXPECT_EQ(CProgressReadout::FormatRate(rate), text) << rate;
    const std::pair<double, const char*> times[] = {
        {-3, "0 seconds left"},       {1, "1 second left"},        {59.4, "59 seconds left"},
        {60, "About 1 minute left"},  {150, "About 3 minutes left"}, {3599, "About 1 hour left"},
        {3600, "About 1 hour left"}, {9000, "About 3 hours left"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(CProgressReadout::FormatTimeLeft(seconds), text) << seconds;
}

} // namespace

namespace {

TEST(DownloadSize, IsRoundedUpByOneInTheLargestUnitBelowAThousand)
{
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "1 kB"},
        {1023, "1 kB"},
        {1024000, "1001 kB"},  // exactly a thousand kB still counts in kB
        {1025024, "2 MB"},
        {1048576, "2 MB"},
        {1024LL * 1000 * 1000, "1001 MB"},
        {5368709120LL, "6 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDownloadSize(c.bytes), c.text) << c.bytes;
}

} // namespace

// The fields keep their shares while each share holds its text; below that a field takes the
// pixels it needs and the rest share what is left, which may in turn clip another field.
TEST(StatusFieldWidths, NoFieldGetsLessThanItsTextNeeds)
{
    using W = std::array<int, kStatusFieldCount>;
    const struct {
        int barWidth;
        W needed;
        W widths;
    } cases[] = {
        {2100, W{600, 0, 0, 0, 0}, W{-6, -4, -3, -3, -5}},
        {2100, W{601, 0, 0, 0, 0}, W{601, -4, -3, -3, -5}},
        {1200, W{420, 0, 0, 0, 0}, W{420, -4, -3, -3, -5}},
        {0, W{1, 0, 0, 0, 0}, W{1, -4, -3, -3, -5}},
        // The selection field alone: 3/21 of 1200 is 171 pixels.
        {1200, W{0, 0, 0, 171, 0}, W{-6, -4, -3, -3, -5}},
        {1200, W{0, 0, 0, 230, 0}, W{-6, -4, -3, 230, -5}},
        // The activity field's pixels leave 780 to share, 3/15 of it 156: the selection field,
        // whose share held its text before, now takes its pixels too.
        {1200, W{420, 0, 0, 160, 0}, W{420, -4, -3, 160, -5}},
        {1200, W{420, 0, 0, 156, 0}, W{420, -4, -3, -3, -5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusFieldWidths(c.barWidth, c.needed), c.widths) << c.barWidth << "/" << c.needed[0] << "/"
                                                                     << c.needed[3];
}

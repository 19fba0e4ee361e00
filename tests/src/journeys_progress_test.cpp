// A long transfer as the user follows it: the bar, the status bar's time left and the file's
// row tell how far it is and how long it still takes. The session's clocks run slow, as if
// the instrument took long over every block, so the rate is measured and the time left shown;
// what the window shows is read between the progress reports of the transfer.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/widget/progressbar.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbdevice.h"
#include "tests/src/journeyfixture.h"

namespace {

using Orsk::FileManager::View::COLUMN_NAME;
using Orsk::FileManager::View::COLUMN_STATUS;
using Sorvel::Test::Journey;

// What the window showed at one progress report.
struct SShown {
    std::string bar;
    std::string timeLeft;
    std::string row;
};

class SlowTransfer : public Journey {
protected:
    // Every reading of the session's clock finds this much more time gone.
    static constexpr int64_t kMsPerReading = 3000;

    void Start(bool rate)
    {
        SStartupOptions options;
        options.rate = rate;
        Open(options);
        m_device = Connect("brallo4");
        m_samples = &ShowPartition("Samp Lib");
        // The session reads its clock as a report begins, once the window has shown the
        // last one whole: what the window shows then is read, every few seconds of the
        // transfer.
        Session()->GetManager().GetFileManager()->SetClock([this] {
            m_shown.push_back({BarText(), Status(2).ToStdString(), RowStatus("Long Choir").ToStdString()});
            return m_now += kMsPerReading;
        });
        Frame().GetTransferProgress().SetTimeLeftClock([this] { return m_now; });
    }

    // The status column of the row of that name in the page's list; empty when no row has it.
    wxString RowStatus(const wxString& name)
    {
        const Orsk::FileManager::View::CFileListCtrl& list = m_samples->GetPanes().GetActiveLibrarian().GetList();
        for (long row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, COLUMN_NAME) == name)
                return list.GetItemText(row, COLUMN_STATUS);
        return {};
    }
    std::string BarText() { return Frame().GetTransferProgress().GetProgressBar()->GetText().ToStdString(); }
    wxString Status(int field) { return Frame().GetStatusBar()->GetStatusText(field); }

    int64_t m_now = 0;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    CPartitionPage* m_samples = nullptr;
    std::vector<SShown> m_shown;
};

int PercentIn(const std::string& text)
{
    std::smatch match;
    static const std::regex percent("([0-9]+)%");
    return std::regex_search(text, match, percent) ? std::stoi(match[1]) : -1;
}

TEST_F(SlowTransfer, TheBarTheStatusBarAndTheRowTellHowFarAndHowLong)
{
    m_journey = "progress";
    Start(true);
    const wxString large = LocalFile("Samp Lib", "Long Choir", 2 * 1024 * 1024);
    // The listing's full bar has emptied, as it does a second after its end.
    Screenshot("progress-before");
    DropFiles(*m_samples, wxArrayString(1, &large));
    ASSERT_TRUE(Idle(30000));
    Step("done");
    ASSERT_GT(m_shown.size(), 20u);

    const std::regex timeLeft(R"((About [0-9]+ minutes?|Less than one minute) \([0-9]+\.[0-9]KB/s\))");
    // The bar itself tells the rate and the time left beside the percent.
    const std::regex barTold(R"([0-9]+%  -  [0-9.]+ (KB|MB)/s, (About [0-9]+ (minute|hour)s?|[0-9]+ seconds?) left)");
    // Whatever the step (the "Cleaning..." before the blocks too), the bar holds a percent
    // and, once known, a rate and a time left: never a figure that stands for "not known".
    const std::regex barShape(
        R"((|[0-9]{1,3}%|[0-9]{1,3}%  -  ([0-9]{1,4}(\.[0-9])? (KB|MB)/s, )?(About [0-9]{1,3} (minute|hour)s?|[0-9]{1,2} seconds?) left))");
    int lastBar = -1;
    bool timeShown = false;
    bool minutesShown = false;
    bool barTells = false;
    int compared = 0;
    // Once the file is there, the instrument's listing that follows has a bar of its own.
    for (size_t report = 1; report < m_shown.size() && m_shown[report].row != "Completed"; ++report) {
        const SShown& shown = m_shown[report];
        const int bar = PercentIn(shown.bar);
        EXPECT_TRUE(std::regex_match(shown.bar, barShape)) << "report " << report << ": " << shown.bar;
        barTells = barTells || std::regex_match(shown.bar, barTold);
        EXPECT_GE(bar, lastBar) << "the bar went back at report " << report << ": " << shown.bar << " after " << m_shown[report - 1].bar << ", row " << shown.row;
        lastBar = bar;
        if (!shown.timeLeft.empty()) {
            timeShown = true;
            minutesShown = minutesShown || shown.timeLeft.rfind("About ", 0) == 0;
            EXPECT_TRUE(std::regex_match(shown.timeLeft, timeLeft)) << shown.timeLeft;
        }
        // The file's row and the bar read one report: it is the only file, so they tell the
        // same percent.
        const int row = PercentIn(shown.row);
        if (row >= 0 && bar >= 0) {
            EXPECT_EQ(row, bar) << "report " << report << ": bar " << shown.bar << ", row " << shown.row;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10) << "the row and the bar were seen together too seldom";
    EXPECT_TRUE(timeShown) << "no time left shown during the whole transfer";
    EXPECT_TRUE(barTells) << "the bar never told rate and time left: " << m_shown[m_shown.size() / 2].bar;
    EXPECT_TRUE(minutesShown) << "minutes never shown for a transfer of several minutes";
    EXPECT_GE(lastBar, 90);
    EXPECT_TRUE(Status(2).empty()) << "a time left stayed after the end: " << Status(2);
}

// Three long samples on their way, stopped past the middle as a slow instrument stops
// while it confirms a file: the picture shows the bar's percent, the time left and the
// rows' states, for a person to look at.
TEST_F(SlowTransfer, APictureInTheMiddleOfALongTransfer)
{
    Start(false);
    wxArrayString large;
    for (const char* name : {"Long Choir", "Long Strings", "Long Brass"})
        large.Add(LocalFile("Samp Lib", name, 1024 * 1024));
    bool held = false;
    Frame().GetTransferProgress().SetTimeLeftClock([&] {
        // Past the middle the instrument keeps its answers: the file whose blocks are all
        // sent waits for its confirmation, and the bar stays where it is.
        if (!held && PercentIn(BarText()) >= 50 && !Status(2).empty()) {
            held = true;
            m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.HoldReplies(); });
        }
        return m_now;
    });
    DropFiles(*m_samples, large);
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return held; }, 30000)) << "the bar never passed the middle";
    // The blocks already on their way go out; the file they finish waits for the answer.
    EXPECT_TRUE(Sorvel::Test::PumpUntil([&] {
        for (const char* name : {"Long Choir", "Long Strings", "Long Brass"})
            if (PercentIn(RowStatus(name).ToStdString()) == 100)
                return true;
        return false;
    }));
    const int bar = PercentIn(BarText());
    EXPECT_GE(bar, 50);
    EXPECT_LT(bar, 100);
    EXPECT_TRUE(std::regex_match(Status(2).ToStdString(), std::regex(R"(About [0-9]+ minutes?|Less than one minute)")))
        << Status(2);
    // Without the rate switch as well, the bar tells the rate and the time left.
    EXPECT_TRUE(std::regex_search(BarText(), std::regex(R"([0-9.]+ (KB|MB)/s, .* left$)"))) << BarText();
    std::vector<std::string> rows;
    for (const char* name : {"Long Choir", "Long Strings", "Long Brass"})
        rows.push_back(RowStatus(name).ToStdString());
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return PercentIn(row) >= 0; }))
        << testing::PrintToString(rows);
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&Frame(), "journey-progress-middle").empty());
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
    ASSERT_TRUE(Idle(30000));
    for (const char* name : {"Long Choir", "Long Strings", "Long Brass"}) {
        EXPECT_EQ(FilesOn(*m_device, "Samp Lib").count(name), 1u) << name;
    }
}

} // namespace

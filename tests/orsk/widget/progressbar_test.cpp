// The progress bar as a window: the colours it draws for a value, and the full bar that
// empties when its delay fires (fired by the test, never waited for).
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "orsk/widget/progressbar.h"
#include "tests/support/eventpump.h"

using Orsk::Widget::CProgressBar;

namespace {

const wxColour kTrackEmpty(224, 224, 224), kTrack(191, 191, 191), kFill(140, 26, 17);

class ProgressBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Progress", wxDefaultPosition, wxSize(400, 100));
        auto* panel = new wxPanel(m_frame);
        panel->SetBackgroundColour(*wxWHITE);
        m_bar = new CProgressBar(panel);
        m_bar->SetSize(200, 25);
        m_frame->Show();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        Sorvel::Test::Drain();
    }
    wxColour At(int x, int y)
    {
        const wxImage image = m_bar->Render()->ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    void FireDelay()
    {
        wxTimerEvent fired(m_bar->GetEmptyTimer());
        m_bar->ProcessWindowEvent(fired);
    }

    wxFrame* m_frame = nullptr;
    CProgressBar* m_bar = nullptr;
};

} // namespace

TEST_F(ProgressBarTest, TheFillTakesTheValuesShare)
{
    EXPECT_EQ(At(100, 12), kTrackEmpty);
    EXPECT_EQ(At(100, 2), *wxWHITE) << "above the 15-pixel bar: the parent's colour";
    m_bar->SetValue(0.25);
    EXPECT_EQ(At(10, 12), kFill);
    EXPECT_EQ(At(60, 12), kTrack) << "the track darkens once there is progress";
    m_bar->SetValue(-0.2);
    EXPECT_EQ(At(10, 12), kTrackEmpty);
    m_bar->SetSize(200, 8);
    m_bar->SetValue(0.5);
    EXPECT_EQ(At(10, 0), kFill) << "a low bar fills the whole height";
}

TEST_F(ProgressBarTest, AFullBarEmptiesWhenItsDelayFires)
{
    m_bar->SetValue(0.999);
    EXPECT_FALSE(m_bar->GetEmptyTimer().IsRunning());
    m_bar->SetValue(1.5);
    EXPECT_EQ(m_bar->GetValue(), 1.0);
    ASSERT_TRUE(m_bar->GetEmptyTimer().IsRunning());
    EXPECT_EQ(At(199, 12), kFill);
    m_bar->GetEmptyTimer().Stop();
    FireDelay();
    EXPECT_EQ(m_bar->GetValue(), 0.0);
    EXPECT_EQ(At(199, 12), kTrackEmpty);
}

// A cancelled job keeps the share it had done, in grey, and says so; it empties like a full
// bar, and the next value ends the cancelled look at once.
TEST_F(ProgressBarTest, ACancelledBarSaysSoInGreyAndEmptiesAfterItsDelay)
{
    const wxColour cancelledFill(128, 128, 128);
    m_bar->SetValue(0.4);
    m_bar->SetDetail("900 KB/s, 5 seconds left");
    m_bar->ShowCancelled();
    EXPECT_EQ(m_bar->GetText(), "Cancelled") << "no percent, rate or time left of a job that stopped";
    EXPECT_DOUBLE_EQ(m_bar->GetValue(), 0.4) << "what was done stays in sight, not a full bar";
    // At the bar's ends, clear of the text in its middle.
    EXPECT_EQ(At(2, 6), cancelledFill);
    EXPECT_EQ(At(198, 6), kTrack);
    ASSERT_TRUE(m_bar->GetEmptyTimer().IsRunning());
    m_bar->GetEmptyTimer().Stop();
    FireDelay();
    EXPECT_EQ(m_bar->GetValue(), 0.0);
    EXPECT_FALSE(m_bar->IsCancelled());
    EXPECT_EQ(m_bar->GetText(), "");

    m_bar->ShowCancelled();
    m_bar->SetValue(0.1);
    EXPECT_FALSE(m_bar->IsCancelled()) << "the next job's first value";
    EXPECT_EQ(m_bar->GetText(), "10%");
}

TEST_F(ProgressBarTest, AWindowWithoutAreaDrawsNothing)
{
    m_bar->SetSize(0, 10);
    EXPECT_EQ(m_bar->Render(), nullptr);
}

// The bar keeps its drawing between paints; each change of its look, made after it was drawn,
// must show as a bar made with that change from the start draws it.
TEST_F(ProgressBarTest, AChangeAfterTheFirstDrawingShowsAsIfMadeWithIt)
{
    struct SChange {
        const char* what;
        std::function<void(wxWindow& parent, CProgressBar& bar)> apply;
    };
    const std::vector<SChange> changes{
        {"a value", [](wxWindow&, CProgressBar& bar) { bar.SetValue(0.4); }},
        {"a value of the same percent", [](wxWindow&, CProgressBar& bar) { bar.SetValue(0.309); }},
        {"the detail", [](wxWindow&, CProgressBar& bar) { bar.SetDetail("1.2 MB/s"); }},
        {"emptied", [](wxWindow&, CProgressBar& bar) { bar.SetValue(0); }},
        {"cancelled", [](wxWindow&, CProgressBar& bar) { bar.ShowCancelled(); }},
        {"the size", [](wxWindow&, CProgressBar& bar) { bar.SetSize(150, 20); }},
        {"the parent's background", [](wxWindow& parent, CProgressBar&) { parent.SetBackgroundColour(*wxGREEN); }},
    };
    const auto pixels = [](const wxBitmap* bitmap) { return bitmap->ConvertToImage(); };
    const auto same = [](const wxImage& one, const wxImage& other) {
        return one.GetSize() == other.GetSize() &&
               std::memcmp(one.GetData(), other.GetData(), 3u * one.GetWidth() * one.GetHeight()) == 0;
    };
    for (const SChange& change : changes) {
        SCOPED_TRACE(change.what);
        auto* parent = new wxPanel(m_frame->GetChildren().front());
        parent->SetBackgroundColour(*wxWHITE);
        parent->SetSize(300, 60);
        auto* drawn = new CProgressBar(parent);
        auto* fresh = new CProgressBar(parent);
        for (CProgressBar* bar : {drawn, fresh}) {
            bar->SetSize(200, 25);
            bar->SetValue(0.3);
            bar->SetDetail("5 KB/s");
        }
        const wxImage before = pixels(drawn->Render());
        change.apply(*parent, *drawn);
        change.apply(*parent, *fresh);
        const wxImage after = pixels(drawn->Render());
        EXPECT_FALSE(same(after, before)) << "the change alters the look";
        EXPECT_TRUE(same(after, pixels(fresh->Render())));
        parent->Destroy();
    }
}

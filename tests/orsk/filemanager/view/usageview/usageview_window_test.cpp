// The usage displays as windows: the pixels of the bar and of the circle.
#include <gtest/gtest.h>

#include <wx/app.h>

#include "orsk/filemanager/view/usageview/usagebar.h"
#include "orsk/filemanager/view/usageview/usagecircle.h"
#include "tests/support/eventpump.h"
#include "tests/support/shownpanel.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager::View;
using Sorvel::Test::PixelAt;
using Sorvel::Test::PumpUntil;

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

class UsageDisplay : public Sorvel::Test::CShownPanel {};

} // namespace

// Sampled pixels: red for the used share, a black line, green for the rest, a dark frame.
TEST_F(UsageDisplay, TheUsageBarSplitsAtTheUsedShare)
{
    auto* bar = new CUsageBar(m_panel, CUsageBase::kId, wxPoint(0, 0), wxSize(350, 12), wxTAB_TRAVERSAL);
    const wxColour red(224, 116, 116), green(116, 224, 116), frame(30, 30, 30);
    bar->SetValues(90, 0, 10);
    wxBitmap drawn = bar->Render();
    EXPECT_EQ(PixelAt(drawn, 0, 5), frame);
    EXPECT_EQ(PixelAt(drawn, 34, 5), red);
    EXPECT_EQ(PixelAt(drawn, 35, 5), *wxBLACK);
    EXPECT_EQ(PixelAt(drawn, 36, 5), green);
    EXPECT_EQ(PixelAt(drawn, 348, 5), green);
    EXPECT_EQ(PixelAt(drawn, 349, 5), frame);

    bar->SetValues(0, 0, 100);
    drawn = bar->Render();
    EXPECT_EQ(PixelAt(drawn, 348, 5), red) << "full: red to the right edge";

    bar->SetValues(0, 0, 0);
    drawn = bar->Render();
    EXPECT_EQ(PixelAt(drawn, 100, 5), bar->GetBackgroundColour());
    EXPECT_EQ(PixelAt(drawn, 100, 0), frame);
}

TEST_F(UsageDisplay, TheUsageCircleFillsTheUsedSector)
{
    auto* circle = new CUsageCircle(m_panel, CUsageBase::kId, wxPoint(0, 0), wxSize(40, 40), wxTAB_TRAVERSAL);
    const wxColour grey(156, 156, 156);
    // A quarter used: the sector from 12 o'clock clockwise to 3 o'clock is the used one.
    circle->SetValues(75, 0, 25);
    wxBitmap drawn = circle->Render();
    EXPECT_EQ(PixelAt(drawn, 27, 12), grey) << "upper right: used";
    EXPECT_EQ(PixelAt(drawn, 12, 27), *wxWHITE) << "lower left: free";

    circle->SetValues(0, 0, 0);
    drawn = circle->Render();
    EXPECT_EQ(PixelAt(drawn, 27, 12), *wxWHITE) << "nothing to show: the outline only";
    EXPECT_EQ(PixelAt(drawn, 20, 1), grey);

    circle->SetValues(0, 0, 100);
    drawn = circle->Render();
    EXPECT_EQ(PixelAt(drawn, 12, 27), grey) << "full: the whole disc";

    circle->SetSize(4, 4);
    circle->SetValues(50, 0, 50);
    EXPECT_TRUE(circle->Render().IsOk()) << "a tiny circle draws its outline only";

    // Both displays, for a person to look at.
    circle->SetSize(40, 40);
    circle->SetValues(70, 10, 20);
    auto* bar = new CUsageBar(m_panel, CUsageBase::kId, wxPoint(60, 14), wxSize(300, 12), wxTAB_TRAVERSAL);
    bar->SetValues(70, 10, 20);
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "usage-displays").empty());
}

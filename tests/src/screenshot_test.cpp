#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "tests/support/eventpump.h"
#include "tests/support/windowtest.h"

namespace {

// A frame filled with one colour, at a fixed place on the screen.
wxFrame* MakeFrame(const wxColour& colour, const wxRect& rect)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "screenshot", rect.GetPosition(), rect.GetSize(),
                              wxBORDER_NONE | wxFRAME_NO_TASKBAR);
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(colour);
    return frame;
}

// The window tests share one display and run side by side, so another program's window may
// lie over the one being pictured while its picture is taken.
TEST(Screenshot, ShowsTheWindowItselfWhenAnotherWindowCoversIt)
{
    wxFrame* pictured = MakeFrame(wxColour(0, 128, 255), wxRect(100, 100, 400, 300));
    pictured->Show();
    wxFrame* cover = MakeFrame(*wxBLACK, wxRect(150, 150, 200, 150));
    cover->Show();
    Sorvel::Test::PumpUntil([&] { return cover->IsShownOnScreen(); });
    // The cover comes up again whenever the pictured window is painted, as if shown by
    // another program after the pictured window was raised.
    pictured->Bind(wxEVT_PAINT, [cover](wxPaintEvent& event) {
        cover->Raise();
        event.Skip();
    });

    const wxString path = Sorvel::Test::SaveScreenshot(pictured, "screenshot-covered-window");
    ASSERT_FALSE(path.empty());
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(400, 300));
    for (const wxPoint at : {wxPoint(10, 10), wxPoint(200, 150), wxPoint(390, 290)}) {
        EXPECT_EQ(image.GetRed(at.x, at.y), 0) << at.x << "," << at.y;
        EXPECT_EQ(image.GetGreen(at.x, at.y), 128) << at.x << "," << at.y;
        EXPECT_EQ(image.GetBlue(at.x, at.y), 255) << at.x << "," << at.y;
    }
    cover->Destroy();
    pictured->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace

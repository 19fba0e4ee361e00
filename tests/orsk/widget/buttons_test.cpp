// The drawn buttons as windows: the clicks that the toolkit's events make, the texts a
// screen reader would announce, and the pixels each state draws.
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "orsk/application/dpiscale.h"
#include "orsk/widget/button.h"
#include "orsk/widget/checkboxbutton.h"
#include "orsk/widget/tabbarbutton.h"
#include "orsk/widget/toolbarbutton.h"
#include "tests/support/eventpump.h"
#include "tests/support/windowtest.h"

using namespace Orsk::Widget;

namespace Sorvel::Test {
// The windows built below need an application object to exist first, and a plain wxApp is enough
// for them.
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

// Given to a button whose click a test identifies; the tests that compare looks pass wxID_ANY
// instead.
constexpr int kId = 4711;

// What is copied out of a click's wxCommandEvent, because the event itself is gone once its
// handler returns. The state is the event's integer: 0 from a plain button, 1 or 0 from a check
// box that has just been checked or unchecked.
struct SClick {
    int id;
    int state;
};

// A shown frame whose panel holds the buttons and records every click that reaches it.
class ButtonsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The frame has no parent, so TearDown must destroy it. It owns the panel and the panel
        // owns the buttons, which is why the tests create them with new and do not delete them.
        m_frame = new wxFrame(nullptr, wxID_ANY, "Buttons", wxDefaultPosition, wxSize(600, 200));
        m_panel = new wxPanel(m_frame);
        // Transparent parts of a button show this colour, so the pixel checks for an unfilled spot
        // compare with white.
        m_panel->SetBackgroundColour(*wxWHITE);
        // Bound on the frame and not on the button: a command event climbs from the button through
        // the panel, so a recorded click has also shown that it reaches the outer window.
        m_frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { m_clicks.push_back({event.GetId(), event.GetInt()}); });
        m_frame->Show();
    }
    void TearDown() override
    {
        // The scale factor lives outside the fixture. TheBoldFontIsScaledTwice sets 1.5, and the
        // tests with fixed pixel sizes need it gone again.
        Orsk::SetDpiScaleFactor(0);
        // Destroy on a top-level window queues the deletion until events are processed, so the
        // drain has to follow it; otherwise the old frame would reach into the next test.
        m_frame->Destroy();
        Sorvel::Test::Drain();
    }

    // Hands the window a made-up event without moving the real pointer. The default point (5, 5)
    // lies inside the buttons used here and is also sent with a leave event, so leaving is told by
    // the event's type and not by its position.
    static void Mouse(wxWindow* window, wxEventType type, int x = 5, int y = 5)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(window);
        event.SetId(window->GetId());
        if (type == wxEVT_LEFT_UP)
            event.SetLeftDown(false);
        // The handlers run before this call returns, so a test can check the outcome on its next
        // line without pumping events.
        window->ProcessWindowEvent(event);
    }
    // Sends the character event alone, with no key-down or key-up around it, so a click from the
    // space key has to come from wxEVT_CHAR.
    static void Char(wxWindow* window, int key)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }
    // Whether two drawings have the same size and the same pixels.
    static bool SamePixels(const wxBitmap& one, const wxBitmap& other)
    {
        // An image stores three bytes per pixel and keeps alpha apart, so the comparison covers
        // the visible colours. The sizes are compared first because memcmp would otherwise read
        // past the smaller image; an 80 × 30 drawing gives 7200 bytes.
        const wxImage first = one.ConvertToImage(), second = other.ConvertToImage();
        return first.GetSize() == second.GetSize() &&
               std::memcmp(first.GetData(), second.GetData(), 3u * first.GetWidth() * first.GetHeight()) == 0;
    }
    static wxColour Pixel(const wxBitmap& bitmap, int x, int y)
    {
        // The point must lie inside the bitmap. Alpha is dropped, so the result is an opaque
        // colour that compares equal to constants such as *wxWHITE.
        const wxImage image = bitmap.ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    // Clicks in the order they arrived. The fixture is made anew for each test, so it starts
    // empty, and a test that plays several sequences clears it in between.
    std::vector<SClick> m_clicks;
};

} // namespace

// The toolkit's event sequences that make a click, and those that must not.
TEST_F(ButtonsTest, TheMouseAndTheSpaceKeyClick)
{
    auto* button = new CButton(m_panel, kId, "Go", wxPoint(10, 10), wxSize(80, 30));
    // Leaving does not cancel a press, so a release outside still counts. In a double click the
    // toolkit sends LEFT_DCLICK in place of the second LEFT_DOWN, so it must act as a press: down
    // and up make one click, double-click and up the second.
    const struct {
        const char* what;
        std::vector<wxEventType> events;
        size_t clicks;
    } rows[] = {
        {"press and release", {wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}, 1},
        {"press, leave, release outside",
         {wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_UP},
         1},
        {"double click", {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}, 2},
        {"release alone", {wxEVT_ENTER_WINDOW, wxEVT_LEFT_UP}, 0},
        {"right button", {wxEVT_ENTER_WINDOW, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP}, 0},
    };
    for (const auto& row : rows) {
        // One button and one record serve the whole table, so the clicks of the previous row must
        // go first.
        m_clicks.clear();
        for (wxEventType type : row.events)
            Mouse(button, type);
        // Ends the hover that most rows begin, so that the next row starts with the pointer
        // outside.
        Mouse(button, wxEVT_LEAVE_WINDOW);
        EXPECT_EQ(m_clicks.size(), row.clicks) << row.what;
        // A capture left behind would keep sending the mouse to this button after the sequence is
        // over.
        EXPECT_FALSE(button->HasCapture()) << row.what;
    }
    m_clicks.clear();
    Char(button, WXK_RETURN);
    Char(button, 'a');
    EXPECT_TRUE(m_clicks.empty());
    Char(button, WXK_SPACE);
    // An assertion that stops the test, since the next lines index the first click.
    ASSERT_EQ(m_clicks.size(), 1u);
    EXPECT_EQ(m_clicks[0].id, kId);
    EXPECT_EQ(m_clicks[0].state, 0);
}

// A press that ends by losing the capture, by hiding or on a disabled button sends nothing
// and leaves the normal look.
TEST_F(ButtonsTest, AnInterruptedPressSendsNoClick)
{
    auto* button = new CButton(m_panel, kId, "Go", wxPoint(10, 10), wxSize(80, 30));
    Mouse(button, wxEVT_ENTER_WINDOW);
    Mouse(button, wxEVT_LEFT_DOWN);
    EXPECT_EQ(button->GetDrawState(), DRAW_PRESSED);
    // The toolkit sends this when something else takes the mouse during a press. The release that
    // follows must then find no press to complete.
    wxMouseCaptureLostEvent lost(button->GetId());
    button->ProcessWindowEvent(lost);
    Mouse(button, wxEVT_LEFT_UP);
    // Normal and not hover, although no leave event was sent: losing the capture ends the hover as
    // well.
    EXPECT_EQ(button->GetDrawState(), DRAW_NORMAL);

    Mouse(button, wxEVT_ENTER_WINDOW);
    Mouse(button, wxEVT_LEFT_DOWN);
    // No leave or capture event is sent here, so hiding must itself drop both the press and the
    // hover; otherwise the button would come back with a stale look.
    button->Hide();
    Mouse(button, wxEVT_LEFT_UP);
    button->Show();
    EXPECT_EQ(button->GetDrawState(), DRAW_NORMAL);

    button->Disable();
    // Handing the event over directly bypasses the system's own blocking of input to a disabled
    // window, so the button has to refuse the click itself.
    Mouse(button, wxEVT_LEFT_DOWN);
    Mouse(button, wxEVT_LEFT_UP);
    EXPECT_EQ(button->GetDrawState(), DRAW_DISABLED);
    // The record is not cleared in between, so this covers the three interruptions together.
    EXPECT_TRUE(m_clicks.empty());
}

// A plain button announces its label unchanged. Both texts are read again after SetLabel, because
// a screen reader must not go on announcing the old one.
TEST_F(ButtonsTest, TheLabelIsDrawnAndAnnounced)
{
    auto* button = new CButton(m_panel, kId, "Cancel");
    EXPECT_EQ(button->GetLabel(), "Cancel");
    EXPECT_EQ(button->GetAccessibleText(), "Cancel");
    button->SetLabel("Stop");
    EXPECT_EQ(button->GetLabel(), "Stop");
    EXPECT_EQ(button->GetAccessibleText(), "Stop");
}

// A click toggles the box first and carries the new state; setting it sends nothing.
TEST_F(ButtonsTest, ACheckBoxClickCarriesItsNewState)
{
    auto* box = new CCheckboxButton(m_panel, kId, "SHOW DOWNLOADS");
    EXPECT_EQ(box->GetAccessibleText(), "SHOW DOWNLOADS checkbox");
    EXPECT_EQ(box->GetSize().GetHeight(), 28);
    // With no size given the box sizes itself from its label: a fixed height of 28, and a width 34
    // pixels beyond the measured text.
    EXPECT_EQ(box->GetSize().GetWidth(), box->MeasureText("SHOW DOWNLOADS").GetWidth() + 34);
    Mouse(box, wxEVT_LEFT_DOWN);
    Mouse(box, wxEVT_LEFT_UP);
    ASSERT_EQ(m_clicks.size(), 1u);
    // The event already carries 1, which a listener can use without asking the box; sending before
    // toggling would deliver 0.
    EXPECT_EQ(m_clicks[0].state, 1);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetAccessibleText(), "SHOW DOWNLOADS checkbox (checked)");
    EXPECT_EQ(box->GetLabel(), "SHOW DOWNLOADS") << "the drawn label stays";
    // The key takes the same path as the mouse: it toggles the box back and reports 0.
    Char(box, WXK_SPACE);
    ASSERT_EQ(m_clicks.size(), 2u);
    EXPECT_EQ(m_clicks[1].state, 0);
    box->SetChecked(true);
    EXPECT_EQ(m_clicks.size(), 2u);
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(ButtonsTest, ATabIsFilledWhileActive)
{
    auto* tab = new CTabBarButton(m_panel, kId, "Programs", wxDefaultPosition, wxSize(130, 28));
    tab->SetSubLabel("partition");
    EXPECT_EQ(tab->GetAccessibleText(), "Programs partition button");
    // An alpha of 0 leaves the fill out, which the last check of this test sees as the panel's
    // white.
    EXPECT_EQ(tab->GetColours(DRAW_NORMAL).m_fill.Alpha(), 0);
    tab->SetActive(true);
    EXPECT_EQ(tab->GetAccessibleText(), "Programs partition button (active)");
    // The point is halfway across the 130 pixel width and near the top edge, clear of the centred
    // texts.
    EXPECT_EQ(Pixel(tab->Render(), 65, 4), wxColour(140, 26, 17));
    // Repeating the same state must leave the text alone and not append a second "(active)".
    tab->SetActive(true);
    EXPECT_EQ(tab->GetAccessibleText(), "Programs partition button (active)");
    tab->SetActive(false);
    EXPECT_EQ(Pixel(tab->Render(), 65, 4), *wxWHITE) << "an inactive tab shows the parent through";
}

// The fill of each state, sampled away from the label.
TEST_F(ButtonsTest, EachStateDrawsItsFill)
{
    // The label is empty so that the centre (40, 15) of the 80 × 30 button shows the fill. Normal
    // and pressed share the grey 140, hover and disabled share 200.
    auto* button = new CButton(m_panel, kId, "", wxPoint(0, 0), wxSize(80, 30));
    EXPECT_EQ(Pixel(button->Render(), 40, 15), wxColour(140, 140, 140));
    EXPECT_EQ(Pixel(button->Render(), 0, 0), *wxWHITE) << "the corner shows the parent";
    Mouse(button, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(Pixel(button->Render(), 40, 15), wxColour(200, 200, 200));
    Mouse(button, wxEVT_LEFT_DOWN);
    EXPECT_EQ(Pixel(button->Render(), 40, 15), wxColour(140, 140, 140));
    Mouse(button, wxEVT_LEFT_UP);
    button->Disable();
    EXPECT_EQ(Pixel(button->Render(), 40, 15), wxColour(200, 200, 200));
}

// Checked and enabled: the accent box with the white tick; disabled: grey, no tick.
TEST_F(ButtonsTest, TheTickIsDrawnOnlyWhenCheckedAndEnabled)
{
    auto* box = new CCheckboxButton(m_panel, kId, "X");
    const int side = 28 - 2;
    // With side 26 the inner square is 20. The first stroke runs from (5, 10) to (8, 15) in it;
    // the midpoint in whole numbers is (6, 12), and adding gap + 1 gives (10, 16). The other point
    // is (22, 23).
    const int gap = 3, inner = side - 2 * gap;
    // A point on the tick's first stroke, and one inside the box away from the tick.
    const wxPoint onTick((inner / 4 + 2 * inner / 5) / 2 + gap + 1, (inner / 2 + 3 * inner / 4) / 2 + gap + 1);
    const wxPoint inBox(side - 4, side - 3);
    EXPECT_EQ(Pixel(box->Render(), inBox.x, inBox.y), *wxWHITE) << "unchecked: transparent fill";
    box->SetChecked(true);
    EXPECT_EQ(Pixel(box->Render(), onTick.x, onTick.y), *wxWHITE);
    EXPECT_EQ(Pixel(box->Render(), inBox.x, inBox.y), wxColour(140, 26, 17));
    box->Disable();
    // The stroke's point has the same grey as the fill beside it, which shows that no tick was
    // drawn.
    EXPECT_EQ(Pixel(box->Render(), onTick.x, onTick.y), wxColour(200, 200, 200));
    EXPECT_EQ(Pixel(box->Render(), inBox.x, inBox.y), wxColour(200, 200, 200));
}

// A button keeps its drawing between paints; each change of its look, made after it was
// drawn, must show as a button made with that change from the start draws it.
TEST_F(ButtonsTest, AChangeAfterTheFirstDrawingShowsAsIfMadeWithIt)
{
    // The change receives the parent as well as the button, because the background that shows
    // through belongs to the parent.
    struct SChange {
        const char* what;
        std::function<void(wxWindow& parent, CButton& button)> apply;
    };
    const std::vector<SChange> changes{
        {"the parent's background", [](wxWindow& parent, CButton&) { parent.SetBackgroundColour(*wxGREEN); }},
        {"the label", [](wxWindow&, CButton& button) { button.SetLabel("Stop"); }},
        {"the font", [](wxWindow&, CButton& button) { button.SetFont(wxFontInfo(14).Bold()); }},
        {"the size", [](wxWindow&, CButton& button) { button.SetSize(120, 40); }},
        {"the mouse over it", [](wxWindow&, CButton& button) { Mouse(&button, wxEVT_ENTER_WINDOW); }},
        {"disabled", [](wxWindow&, CButton& button) { button.Disable(); }},
    };
    for (const SChange& change : changes) {
        SCOPED_TRACE(change.what);
        auto* parent = new wxPanel(m_panel);
        parent->SetBackgroundColour(*wxWHITE);
        auto* drawn = new CButton(parent, wxID_ANY, "Go", wxPoint(0, 0), wxSize(80, 30));
        // This first drawing is what the button may keep. Without it the change would come before
        // any drawing, and the case would say nothing about a kept one.
        const wxBitmap before = drawn->Render();
        // Not rendered until the change has been applied, so its first drawing already includes it
        // and serves as the reference.
        auto* fresh = new CButton(parent, wxID_ANY, "Go", wxPoint(0, 40), wxSize(80, 30));
        change.apply(*parent, *drawn);
        change.apply(*parent, *fresh);
        // Without this, a change with no visible effect would pass the comparison with the fresh
        // button.
        EXPECT_FALSE(SamePixels(drawn->Render(), before)) << "the change alters the look";
        EXPECT_TRUE(SamePixels(drawn->Render(), fresh->Render()));
        // Takes both buttons with it. A parent per case keeps a change such as the green
        // background from reaching the next one.
        parent->Destroy();
    }
}

// The subclasses' own states reach a button already drawn.
TEST_F(ButtonsTest, TheKindsStatesReachAButtonAlreadyDrawn)
{
    auto* box = new CCheckboxButton(m_panel, wxID_ANY, "X");
    const wxBitmap unchecked = box->Render();
    box->SetChecked(true);
    EXPECT_FALSE(SamePixels(box->Render(), unchecked));
    Char(box, WXK_SPACE);
    // The match is pixel for pixel, so the key press must not leave a pressed or hovered look
    // behind.
    EXPECT_TRUE(SamePixels(box->Render(), unchecked)) << "a click unchecks it";
    auto* tab = new CTabBarButton(m_panel, wxID_ANY, "Programs", wxPoint(0, 40), wxSize(130, 28));
    const wxBitmap inactive = tab->Render();
    tab->SetActive(true);
    EXPECT_FALSE(SamePixels(tab->Render(), inactive));
    tab->SetActive(false);
    EXPECT_TRUE(SamePixels(tab->Render(), inactive));
}

TEST_F(ButtonsTest, AnEmptyButtonDrawsIntoOnePixel)
{
    auto* button = new CButton(m_panel, kId, "Go", wxPoint(0, 0), wxSize(0, 0));
    // Forces the size to zero whatever the constructor settled on. A bitmap needs at least one
    // pixel each way, so the drawing stops at 1 × 1.
    button->SetSize(0, 0);
    const wxBitmap& drawn = button->Render();
    EXPECT_EQ(drawn.GetSize(), wxSize(1, 1));
}

// At 150 % the bold font is scaled twice: 12 × 1.5 = 18, × 1.5 = 27 pixels.
TEST_F(ButtonsTest, TheBoldFontIsScaledTwice)
{
    EXPECT_EQ(CButton::BoldFontPixelHeight(), 12);
    // Set before the box is created, because it takes its size while being built: 28 × 1.5 = 42.
    Orsk::SetDpiScaleFactor(1.5);
    auto* box = new CCheckboxButton(m_panel, kId, "X");
    EXPECT_EQ(CButton::BoldFontPixelHeight(), 27);
    EXPECT_EQ(box->GetSize().GetHeight(), 42);
}

// Every kind in its states, for a person to look at.
TEST_F(ButtonsTest, Screenshot)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* normal = new CButton(m_panel, wxID_ANY, "Normal", wxDefaultPosition, wxSize(90, 30));
    auto* hover = new CButton(m_panel, wxID_ANY, "Hover", wxDefaultPosition, wxSize(90, 30));
    auto* pressed = new CButton(m_panel, wxID_ANY, "Pressed", wxDefaultPosition, wxSize(90, 30));
    auto* disabled = new CButton(m_panel, wxID_ANY, "Disabled", wxDefaultPosition, wxSize(90, 30));
    auto* box = new CCheckboxButton(m_panel, wxID_ANY, "SHOW DOWNLOADS");
    auto* tab = new CTabBarButton(m_panel, wxID_ANY, "Programs", wxDefaultPosition, wxSize(130, 28));
    auto* inactive = new CTabBarButton(m_panel, wxID_ANY, "Samples", wxDefaultPosition, wxSize(130, 28));
    // The element type is spelled out because the pointers have different classes and no common
    // type could be deduced.
    for (wxWindow* window : std::initializer_list<wxWindow*>{normal, hover, pressed, disabled, box, tab, inactive})
        sizer->Add(window, 0, wxALL, 6);
    m_panel->SetSizer(sizer);
    m_frame->Layout();
    Mouse(hover, wxEVT_ENTER_WINDOW);
    // Counts as a press and is not followed by a release, so the button stays pressed for the
    // picture.
    Mouse(pressed, wxEVT_LEFT_DCLICK);
    disabled->Disable();
    box->SetChecked(true);
    tab->SetActive(true);
    // The row needs 4 × 90 + 2 × 130 + 7 × 12 = 704 pixels plus the check box, more than the
    // fixture's 600.
    m_frame->SetSize(wxSize(900, 120));
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "buttons").empty());
}

// The toolbar button: the picture and caption colour for its state and toggle, its size.
TEST_F(ButtonsTest, AToolBarButtonShowsItsStateAndToggle)
{
    // The panel takes the toolbar's colour because the disabled picture is compared with it
    // further down.
    m_panel->SetBackgroundColour(wxColour(140, 26, 17));
    // A filled square as the glyph, so that a sampled pixel shows the picture's colour.
    const std::string glyph =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 50"><rect width="50" height="50" fill="#bfbfbf"/></svg>)";
    auto* button = new CToolBarButton(m_panel, kId, "Info", "Information", MakeToolBarPictures(glyph));
    EXPECT_EQ(button->GetSize(), wxSize(55, 78)) << "a short caption still gives the least width";
    const int centre = 55 / 2;
    const auto picture = [&] { return Pixel(button->Render(), centre, 30); };
    // The glyph's #bfbfbf is 191 in each channel, so the normal state draws it unchanged.
    EXPECT_EQ(picture(), wxColour(191, 191, 191));
    Mouse(button, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(picture(), wxColour(217, 217, 217));
    button->SetToggled(true);
    EXPECT_EQ(picture(), *wxWHITE) << "toggled under the mouse keeps the active look";
    // Disabling wins although the button is still toggled and under the mouse.
    button->Disable();
    EXPECT_EQ(button->GetPicture(), PICTURE_DISABLED);
    const wxColour faded = picture();
    EXPECT_NE(faded, wxColour(191, 191, 191)) << "the grey faded into the toolbar colour";
    EXPECT_NE(faded, wxColour(140, 26, 17));
}

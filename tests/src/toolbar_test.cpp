// The main window's drawn toolbar: its fifteen buttons in their groups, the switch buttons'
// labels, and the logo that gives way when the window is narrow.
#include <gtest/gtest.h>

#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/widget/toolbarbutton.h"
#include "src/frmmain.h"
#include "src/toolbar.h"
#include "tests/src/windowtestapp.h"
#include "tests/support/eventpump.h"
#include "tests/support/windowtest.h"

using Orsk::SoundLibrary::CSoundLibrary;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::ShellApp;

namespace {

// Gives each test a real main window, shown on the display, and takes it down afterwards. Tests
// reach the toolbar through Bar and change the window's width through Resize, which returns after
// the layout has had time to follow.
class ToolBar : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = ShellApp().CreateMainWindow({});
        m_frame->SetSize(wxSize(1260, 700));
        m_frame->Show();
        PumpUntil([&] { return m_frame->IsShownOnScreen(); });
    }
    void TearDown() override
    {
        // Destroy only schedules a top-level window for deletion; the idle pass carries it out.
        // The sound library instance is dropped after that, so the window is gone before it.
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
        CSoundLibrary::DestroyInstance();
    }
    CToolBar& Bar() { return *m_frame->GetDrawnToolBar(); }
    // Resizes the window and waits until the toolbar has followed.
    void Resize(int width)
    {
        m_frame->SetSize(wxSize(width, 700));
        wxPanel* panel = XRCCTRL(*m_frame, "ID_TOOLBAR", wxPanel);
        // The toolbar follows the frame through events, so its width is polled until it is within
        // 5 pixels of the client width. Events still pending are then handled, so that checks see
        // the settled layout.
        PumpUntil([&] { return std::abs(panel->GetSize().GetWidth() - m_frame->GetClientSize().GetWidth()) < 5; });
        Sorvel::Test::PumpPending();
    }

    CFrmMain* m_frame = nullptr;
};

} // namespace

TEST_F(ToolBar, HoldsItsFifteenButtonsInTheirGroups)
{
    int previousEnd = 0;
    int widestGap = 0, gaps = 0;
    for (size_t index = 0; index < CToolBar::kButtons.size(); ++index) {
        const CToolBar::SButton& entry = CToolBar::kButtons[index];
        Orsk::Widget::CToolBarButton* button = Bar().GetButton(index);
        // The button must be reachable by its command id as well as by its index, and both ways
        // must give the same window.
        ASSERT_EQ(wxWindow::FindWindowById(entry.id, m_frame), button) << entry.caption;
        EXPECT_EQ(button->GetCaption(), entry.caption);
        EXPECT_EQ(button->GetSize().GetHeight(), 78);
        if (index > 0) {
            // The gap is measured from the right edge of the button before. If that one ends at x
            // 300, the next starts at 317 when a new group begins and at 300 within a group.
            const int gap = button->GetPosition().x - previousEnd;
            // kGroupEnds holds the index of a group's last button, so a group starts at index when
            // index - 1 is listed.
            const bool groupStarts =
                std::find(CToolBar::kGroupEnds.begin(), CToolBar::kGroupEnds.end(), index - 1) != CToolBar::kGroupEnds.end();
            EXPECT_EQ(gap, groupStarts ? 17 : 0) << "before " << entry.caption;
            widestGap = std::max(widestGap, gap);
            gaps += groupStarts;
        }
        previousEnd = button->GetPosition().x + button->GetSize().GetWidth();
    }
    // Gaps lie between groups, so five of them separate six groups.
    EXPECT_EQ(gaps, 5) << "six groups";
    EXPECT_EQ(Bar().GetButton(10)->GetLabel(), "Download Sound");
}

TEST_F(ToolBar, SwitchButtonsSayWhetherTheyAreOn)
{
    // The first five buttons are the switches. They start off, and their label is the caption
    // followed by the state.
    for (size_t index = 0; index < 5; ++index) {
        EXPECT_FALSE(Bar().GetButton(index)->IsToggled());
        EXPECT_EQ(Bar().GetButton(index)->GetLabel(), Bar().GetButton(index)->GetCaption() + " off");
    }
    // Setting the toggle from code must renew the label and the accessible text together, or a
    // screen reader would announce the old state.
    Bar().SetToggle(1, true);
    EXPECT_TRUE(Bar().GetButton(1)->IsToggled());
    EXPECT_EQ(Bar().GetButton(1)->GetLabel(), "Info on") << "the longer label given at construction is gone";
    EXPECT_EQ(Bar().GetButton(1)->GetAccessibleText(), "Info on");
}

// Narrowing the window until the last button comes within the margin and the logo's width
// of the edge hides the logo; widening shows it again.
TEST_F(ToolBar, TheLogoGivesWayInANarrowWindow)
{
    Resize(1270);
    EXPECT_TRUE(Bar().GetLogo()->IsShown());
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "toolbar-wide").empty());
    Resize(1000);
    EXPECT_FALSE(Bar().GetLogo()->IsShown());
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "toolbar-narrow").empty());
    // Going back to the first width shows that hiding is not final: the logo is decided anew when
    // the size changes.
    Resize(1270);
    EXPECT_TRUE(Bar().GetLogo()->IsShown());
}

// The drawn buttons' interaction: which sequences of pointer events complete a click, and
// what the button shows meanwhile.
#include <gtest/gtest.h>

#include "orsk/widget/logic/buttonstate.h"

using namespace Orsk::Widget;

namespace {

// One pointer event as the window passes it on.
enum EStep { ENTER, ENTER_CAPTURED, LEAVE, PRESS, PRESS_ELSEWHERE, RELEASE, RESET };

struct SRun {
    int clicks = 0;
    EDrawState shown = DRAW_NORMAL;
};

// Plays the steps on a new state, so no row inherits a press or hover. CButtonState is not told
// whether the button is enabled until it is asked for its look; here the flag also decides whether
// a completed press counts.
SRun Play(std::initializer_list<EStep> steps, bool enabled = true)
{
    CButtonState state;
    SRun run;
    for (EStep step : steps) {
        switch (step) {
        case ENTER: state.Enter(false); break;
        case ENTER_CAPTURED: state.Enter(true); break;
        case LEAVE: state.Leave(); break;
        case PRESS: state.Press(3, 4); break;
        case PRESS_ELSEWHERE: state.Press(30, 4); break;
        // Release must stand on the left: it ends the press even when the button is disabled,
        // while the reverse order would skip the call. The result adds 0 or 1.
        case RELEASE: run.clicks += state.Release() && enabled; break;
        case RESET: state.Reset(); break;
        }
    }
    run.shown = state.GetDrawState(enabled);
    return run;
}

} // namespace

TEST(ButtonState, ClicksAndLooks)
{
    // Hover and press are kept apart. In enter, press, leave, release the leave ends the hover
    // alone, so the release still clicks and the look is normal. Entering with the capture held
    // keeps the press; entering without it means the release was missed, so the press is dropped.
    const struct {
        const char* what;
        std::initializer_list<EStep> steps;
        bool enabled;
        int clicks;
        EDrawState shown;
    } rows[] = {
        {"untouched", {}, true, 0, DRAW_NORMAL},
        {"hovered", {ENTER}, true, 0, DRAW_HOVER},
        {"hovered and left", {ENTER, LEAVE}, true, 0, DRAW_NORMAL},
        {"held down", {ENTER, PRESS}, true, 0, DRAW_PRESSED},
        {"clicked", {ENTER, PRESS, RELEASE}, true, 1, DRAW_HOVER},
        {"pressed, dragged out, released outside", {ENTER, PRESS, LEAVE, RELEASE}, true, 1, DRAW_NORMAL},
        {"pressed, out and back in while captured", {ENTER, PRESS, LEAVE, ENTER_CAPTURED}, true, 0, DRAW_PRESSED},
        {"double click: press, release, press again, release", {ENTER, PRESS, RELEASE, PRESS, RELEASE}, true, 2,
         DRAW_HOVER},
        {"release without a press", {ENTER, RELEASE}, true, 0, DRAW_HOVER},
        {"capture lost while pressed", {ENTER, PRESS, RESET, RELEASE}, true, 0, DRAW_NORMAL},
        {"disabled press and release", {ENTER, PRESS, RELEASE}, false, 0, DRAW_DISABLED},
        {"entering without capture ends a stale press", {PRESS, ENTER}, true, 0, DRAW_HOVER},
    };
    for (const auto& row : rows) {
        const SRun run = Play(row.steps, row.enabled);
        EXPECT_EQ(run.clicks, row.clicks) << row.what;
        EXPECT_EQ(run.shown, row.shown) << row.what;
    }
}

TEST(ButtonState, DisabledOutranksPressedOutranksHover)
{
    CButtonState state;
    state.Enter(false);
    state.Press(0, 0);
    EXPECT_EQ(state.GetDrawState(true), DRAW_PRESSED);
    // The same state answers both questions, so asking for the look changes nothing and disabling
    // does not end the press.
    EXPECT_EQ(state.GetDrawState(false), DRAW_DISABLED);
}

TEST(ButtonState, ADragIsAMoveAwayFromThePress)
{
    CButtonState state;
    EXPECT_FALSE(state.IsDrag(9, 9)) << "no press";
    state.Press(5, 5);
    EXPECT_FALSE(state.IsDrag(5, 5));
    // One pixel along one axis is enough; there is no tolerance around the press point.
    EXPECT_TRUE(state.IsDrag(6, 5));
    state.Release();
    // The same point was a drag a moment ago; the release has ended the press it was measured
    // from.
    EXPECT_FALSE(state.IsDrag(6, 5));
}

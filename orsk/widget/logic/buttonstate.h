#pragma once

namespace Orsk::Widget {

// What a drawn button shows, in order of precedence: disabled, pressed, hover, normal.
enum EDrawState : int {
    DRAW_NORMAL = 0,
    DRAW_HOVER = 1,
    DRAW_PRESSED = 2,
    DRAW_DISABLED = 3,
};

// The interaction state of a drawn button, kept apart from the window so that it is tested
// without a display. The window feeds it the mouse and focus events and acts on the answers:
// it takes and releases the mouse capture, repaints, and sends the click when told to.
//
// A press survives leaving and re-entering the button: the release completes it wherever it
// happens while the capture lasts. Losing the capture or hiding the button ends it without a
// click.
class CButtonState {
public:
    // The pointer entered; while the button holds the capture (a press in progress) it does
    // not count as hovering.
    void Enter(bool holdsCapture);
    void Leave();
    // A left press or double click at (x, y).
    void Press(int x, int y);
    // The left button went up: true when this completes a press, so that a click is due
    // (the window sends it only when it is enabled).
    bool Release();
    // The capture was lost or the button hidden: back to idle, no click.
    void Reset();
    // The pointer at (x, y) during a press, away from where the press started.
    bool IsDrag(int x, int y) const;

    bool IsHover() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }
    EDrawState GetDrawState(bool enabled) const;

private:
    bool m_hover = false;
    bool m_pressed = false;
    int m_pressX = 0;
    int m_pressY = 0;
};

} // namespace Orsk::Widget

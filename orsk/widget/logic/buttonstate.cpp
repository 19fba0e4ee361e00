/*
 * Tracks hover and press for a button without touching any window, so the caller passes in capture
 * and enabled state. Press starts a click and Release completes it once.
 */
#include "orsk/widget/logic/buttonstate.h"

namespace Orsk::Widget {

void CButtonState::Enter(bool holdsCapture)
{
    if (holdsCapture)
        return;
    // Entering without the capture means an earlier press was never finished here, so it is
    // dropped.
    m_hover = true;
    m_pressed = false;
}

// The press is kept, so a captured release outside still completes it.
void CButtonState::Leave() { m_hover = false; }

void CButtonState::Press(int x, int y)
{
    m_pressed = true;
    m_pressX = x;
    m_pressY = y;
}

bool CButtonState::Release()
{
    if (!m_pressed)
        return false;
    m_pressed = false;
    return true;
}

void CButtonState::Reset() { m_hover = m_pressed = false; }

bool CButtonState::IsDrag(int x, int y) const { return m_pressed && (x != m_pressX || y != m_pressY); }

EDrawState CButtonState::GetDrawState(bool enabled) const
{
    // Disabled wins over pressed, and pressed over hover.
    if (!enabled)
        return DRAW_DISABLED;
    if (m_pressed)
        return DRAW_PRESSED;
    return m_hover ? DRAW_HOVER : DRAW_NORMAL;
}

} // namespace Orsk::Widget

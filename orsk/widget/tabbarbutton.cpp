/*
 * Colours a tab by whether it is active and keeps its announced text in step. SetActive stores the
 * flag first, because both the text and the colours are worked out from it.
 */
#include "orsk/widget/tabbarbutton.h"

#include "orsk/widget/drawingcolours.h"

namespace Orsk::Widget {

CTabBarButton::CTabBarButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
                             const wxSize& size)
    : CButton(parent, id, label, position, size, wxBORDER_NONE)
{
    // Called here because a base constructor's virtual call would not reach this class's override.
    ApplyColours();
    SetFont(MakeBoldFont());
    UpdateAccessibleText();
}

void CTabBarButton::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    UpdateAccessibleText();
    ApplyColours();
    Refresh();
}

void CTabBarButton::SetSubLabel(const wxString& subLabel)
{
    m_subLabel = subLabel;
    UpdateAccessibleText();
}

void CTabBarButton::ApplyColours()
{
    if (!m_active) {
        ApplyTranslucentColours();
        return;
    }
    // One set serves three states, so an active tab does not change under the mouse or when
    // pressed.
    const SColourSet active{kAccentColour, kAccentColour, *wxWHITE, *wxWHITE};
    SetColours(DRAW_NORMAL, active);
    SetColours(DRAW_HOVER, active);
    SetColours(DRAW_PRESSED, active);
}

void CTabBarButton::UpdateAccessibleText()
{
    // Label "A" with sub-label "partition" reads "A partition button (active)".
    SetAccessibleText(GetDrawnLabel() + " " + m_subLabel + " button" + (m_active ? " (active)" : ""));
}

} // namespace Orsk::Widget

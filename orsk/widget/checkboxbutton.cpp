/*
 * Adds a tick box and toggling to CButton. The state is the base's toggle state; AcceptClick flips
 * it on a click and SetChecked sets it directly. Both then rebuild the announced text, which reads
 * that state and so has to come second.
 */
#include "orsk/widget/checkboxbutton.h"

#include <wx/dc.h>

#include "orsk/application/dpiscale.h"
#include "orsk/widget/checkboxtick.h"
#include "orsk/widget/drawingcolours.h"

namespace Orsk::Widget {

CCheckboxButton::CCheckboxButton(wxWindow* parent, wxWindowID id, const wxString& label)
    : CButton(parent, id, label, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE)
{
    // The font comes before MeasureText, which measures with it.
    SetFont(MakeBoldFont());
    // Called here because a virtual call made in the base constructors would not reach this
    // class's override.
    ApplyColours();
    UpdateAccessibleText();
    // Already in display pixels: at 100 % a label 60 wide gives 94 x 28. The minimum size keeps a
    // sizer from shrinking it.
    const wxSize size(MeasureText(label).GetWidth() + DpiScale(34), DpiScale(28));
    SetSize(size);
    SetMinSize(size);
}

void CCheckboxButton::SetChecked(bool checked)
{
    SetToggleState(checked);
    UpdateAccessibleText();
    Refresh();
}

bool CCheckboxButton::AcceptClick()
{
    SetToggleState(!GetToggleState());
    UpdateAccessibleText();
    return true;
}

void CCheckboxButton::UpdateAccessibleText()
{
    // Built from the drawn label each time, so suffixes never pile up: "Sound" becomes "Sound
    // checkbox (checked)".
    SetAccessibleText(GetDrawnLabel() + " checkbox" + (GetToggleState() ? " (checked)" : ""));
}

void CCheckboxButton::DrawButton(wxDC& dc, int, int height, const SColourSet& colours)
{
    // A disabled box is drawn without its tick even when it is checked.
    const bool on = IsThisEnabled() && GetToggleState();
    const double scale = DpiScaleFactor();
    dc.SetBrush(wxBrush(on ? kAccentColour : colours.m_fill));
    dc.SetPen(wxPen(on ? kAccentColour : colours.m_outline, DpiScale(2)));
    // At height 28 and scale 1 the side is 26, and the tick runs from (9, 14) over (12, 19) to
    // (19, 9); the label then starts at x = 35.
    const STickGeometry box(height, scale);
    dc.DrawRoundedRectangle(1, 1, box.side, box.side, 5 * scale);
    if (on) {
        wxPen tick(*wxWHITE, DpiScale(3));
        tick.SetCap(wxCAP_ROUND);
        dc.SetPen(tick);
        dc.DrawLine(box.start.x, box.start.y, box.corner.x, box.corner.y);
        dc.DrawLine(box.corner.x, box.corner.y, box.end.x, box.end.y);
    }
    dc.SetFont(GetDrawingFont());
    dc.SetTextForeground(colours.m_text);
    const wxSize text = dc.GetTextExtent(GetDrawnLabel());
    dc.DrawText(GetDrawnLabel(), DpiScale(8) + box.side + 1, (height - text.GetHeight()) / 2);
}

} // namespace Orsk::Widget

/*
 * Draws the labelled push button on top of CButtonBase, which owns the back buffer and the mouse
 * handling. The label lives in m_label for drawing and goes through SetAccessibleText for the
 * announced text, so both are set together and followed by a Refresh.
 */
#include "orsk/widget/button.h"

#include <wx/dc.h>

#include "orsk/application/dpiscale.h"
#include "orsk/widget/pixelfont.h"

namespace Orsk::Widget {

CButton::CButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
                 const wxSize& size, long style)
    : CButtonBase(parent, id, position, size, style), m_label(label)
{
    SetAccessibleText(label);
    Refresh(false);
}

void CButton::SetLabel(const wxString& label)
{
    m_label = label;
    SetAccessibleText(label);
    // The buffer's record of what it was drawn for does not include the label, so only Refresh
    // gets the new one drawn.
    Refresh(false);
}

void CButton::DrawButton(wxDC& dc, int width, int height, const SColourSet& colours)
{
    dc.SetBrush(wxBrush(colours.m_fill));
    dc.SetPen(wxPen(colours.m_outline, DpiScale(2)));
    // Inset by one pixel because the pen is centred on the edge and would otherwise lose its outer
    // half.
    dc.DrawRoundedRectangle(1, 1, width - 2, height - 2, 5 * DpiScaleFactor());
    dc.SetFont(GetDrawingFont());
    dc.SetTextForeground(colours.m_text);
    const wxSize text = dc.GetTextExtent(m_label);
    // Centred inside the inset body: a 40 pixel text in a width of 102 starts at (102 - 2 - 40) /
    // 2 + 1 = 31. A text wider than the button starts at a negative x and is cut at both ends.
    dc.DrawText(m_label, (width - 2 - text.GetWidth()) / 2 + 1, (height - 2 - text.GetHeight()) / 2 + 1);
}

int CButton::BoldFontPixelHeight() { return DpiScale(DpiScale(12)); }

wxFont CButton::MakeBoldFont()
{
    return PixelHeightFont(BoldFontPixelHeight(), true);
}

// Sets three states and leaves DRAW_DISABLED with the colours from the CButtonBase constructor.
// The fill has alpha 16 under the pointer and 56 while pressed.
void CButton::ApplyTranslucentColours()
{
    const SColourSet normal{wxColour(0, 0, 0, 56), wxColour(0, 0, 0, 0), *wxBLACK, *wxBLACK};
    SColourSet hover = normal, pressed = normal;
    hover.m_fill = wxColour(0, 0, 0, 16);
    pressed.m_fill = wxColour(0, 0, 0, 56);
    SetColours(DRAW_NORMAL, normal);
    SetColours(DRAW_HOVER, hover);
    SetColours(DRAW_PRESSED, pressed);
}

} // namespace Orsk::Widget

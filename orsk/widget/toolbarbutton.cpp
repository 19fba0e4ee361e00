/*
 * Sizes a toolbar button from its caption once, in the constructor, then draws picture and caption
 * from those stored measures. The picture index chosen from the draw state and the toggle selects
 * the SVG text, its bitmap bundle and the caption colour alike.
 */
#include "orsk/widget/toolbarbutton.h"

#include <wx/dc.h>

#include "orsk/application/dpiscale.h"
#include "orsk/widget/pixelfont.h"

namespace Orsk::Widget {

namespace {

// The caption's colour for each picture.
const wxColour& CaptionColour(EToolBarPicture picture)
{
    // In the order of EToolBarPicture. The last alpha, 153 of 255, is the 60 % at which the
    // disabled picture is faded.
    static const std::array<wxColour, 4> colours{wxColour(255, 255, 255), wxColour(191, 191, 191),
                                                 wxColour(217, 217, 217), wxColour(191, 191, 191, 153)};
    return colours[picture];
}

} // namespace

CToolBarButton::CToolBarButton(wxWindow* parent, wxWindowID id, const wxString& caption, const wxString& label,
                               const std::array<std::string, 4>& pictures)
    : CButton(parent, id, label, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_caption(caption),
      m_pictures(pictures)
{
    const int pixels = DpiScaleSize(0, DpiScale(14)).GetHeight();
    SetFont(PixelHeightFont(pixels, false));
    m_textSize = MeasureText(caption);
    m_iconSize = DpiScaleSize(32, 32);
    // With margins of 8 and a minimum of 55, a caption 30 wide gives 32 + 16 = 48, raised to 55;
    // one 70 wide gives 86.
    m_size = wxSize(std::max(std::max(m_textSize.GetWidth(), m_iconSize.GetWidth()) + 2 * DpiScale(8), DpiScale(55)),
                    DpiScale(78));
    SetSize(m_size);
    SetMinSize(m_size);
}

void CToolBarButton::SetToggled(bool toggled)
{
    m_toggled = toggled;
    Refresh(false);
}

void CToolBarButton::DrawButton(wxDC& dc, int, int, const SColourSet&)
{
    const EToolBarPicture picture = GetPicture();
    if (!m_bitmaps[picture].IsOk())
        m_bitmaps[picture] = wxBitmapBundle::FromSVG(m_pictures[picture].c_str(), wxSize(32, 32));
    // The bundle yields a bitmap suited to this window's scale, so it is asked at each drawing.
    const wxBitmap bitmap = m_bitmaps[picture].GetBitmapFor(this);
    dc.DrawBitmap(bitmap, (m_size.GetWidth() - m_iconSize.GetWidth()) / 2, DpiScale(14), true);
    dc.SetFont(GetDrawingFont());
    dc.SetTextForeground(CaptionColour(picture));
    dc.DrawText(m_caption, (m_size.GetWidth() - m_textSize.GetWidth()) / 2, DpiScale(54));
}

} // namespace Orsk::Widget

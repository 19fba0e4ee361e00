/*
 * Draws a picture button with two text lines whose geometry is fixed once. The constructor
 * measures both texts and stores every size; DrawButton later centres with those stored values and
 * ignores the width and height it is handed. The base class's draw state picks the picture and the
 * text colour together.
 */
#include "orsk/soundlibrary/view/libraryview/soundlibrarybutton.h"

#include <algorithm>

#include <wx/dc.h>

#include "orsk/application/dpiscale.h"

namespace Orsk::SoundLibrary::View {

namespace {

const wxColour kHighlightedText(221, 81, 74);
const wxColour kDisabledText(191, 191, 191);

} // namespace

CSoundLibraryButton::CSoundLibraryButton(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxString& subtitle, const std::array<wxBitmapBundle, 4>& icons)
    : CButton(parent, id, title + " " + subtitle, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_title(title),
      m_subtitle(subtitle), m_icons(icons)
{
    // Set before measuring, since the text widths depend on the font.
    SetFont(MakeBoldFont());
    m_titleSize = MeasureText(m_title);
    m_subtitleSize = MeasureText(m_subtitle);
    m_iconSize = DpiScaleSize(44, 44);
    // The widest of the three parts plus 5 on each side: at 100% scaling, texts 60 and 75 wide and
    // the 44 wide picture give 75 + 10 = 85.
    const int width = std::max({m_titleSize.GetWidth(), m_subtitleSize.GetWidth(), m_iconSize.GetWidth()}) + 2 * DpiScale(5);
    m_size = wxSize(width, DpiScale(80));
    SetSize(m_size);
    SetMinSize(m_size);
}

void CSoundLibraryButton::DrawButton(wxDC& dc, int, int, const Widget::SColourSet&)
{
    std::size_t picture = 0;
    wxColour text = *wxBLACK;
    switch (GetDrawState()) {
    case Widget::DRAW_HOVER:
    case Widget::DRAW_PRESSED:
        picture = 1;
        text = kHighlightedText;
        break;
    case Widget::DRAW_DISABLED:
        picture = 2;
        text = kDisabledText;
        break;
    case Widget::DRAW_NORMAL:
        break;
    }
    const wxBitmap bitmap = m_icons[picture].GetBitmap(m_iconSize);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, (m_size.GetWidth() - m_iconSize.GetWidth()) / 2, 0, true);
    dc.SetFont(GetDrawingFont());
    dc.SetTextForeground(text);
    dc.DrawText(m_title, (m_size.GetWidth() - m_titleSize.GetWidth()) / 2, DpiScale(52));
    dc.DrawText(m_subtitle, (m_size.GetWidth() - m_subtitleSize.GetWidth()) / 2, DpiScale(66));
}

} // namespace Orsk::SoundLibrary::View

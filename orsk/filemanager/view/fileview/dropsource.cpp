/*
 * Draws the label that follows the pointer during a drag: the text is measured first, then painted
 * into a bitmap of fitting size, which becomes the icon.
 */
#include "orsk/filemanager/view/fileview/dropsource.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace Orsk::FileManager::View {

namespace {

constexpr int kPadding = 6;
constexpr int kMaxWidth = 320;

} // namespace

// The same picture serves for copy, move and no drop.
CDropSource::CDropSource(wxDataObject& data, wxWindow* window, const wxString& label)
    : wxDropSource(data, window, MakeDragIcon(label, *window), MakeDragIcon(label, *window),
                   MakeDragIcon(label, *window))
{
}

wxIcon CDropSource::MakeDragIcon(const wxString& label, const wxWindow& window)
{
    const wxFont font = window.GetFont().IsOk() ? window.GetFont() : *wxNORMAL_FONT;
    wxSize text;
    {
        // A memory DC needs a bitmap to measure with, and the real one can't be made before the
        // size is known.
        wxBitmap probe(1, 1);
        wxMemoryDC measure(probe);
        measure.SetFont(font);
        text = measure.GetTextExtent(label);
    }
    // A text 100 pixels wide gives 112; one of 400 is held to 320 and cut off by the clipping
    // below.
    const int width = std::min(kMaxWidth, text.GetWidth() + 2 * kPadding);
    const int height = text.GetHeight() + 2 * kPadding;
    wxBitmap bitmap(width, height, 24);
    {
        // The block ends the DC, and with it its hold on the bitmap, before the icon copies it.
        wxMemoryDC dc(bitmap);
        // A frame of the accent colour two pixels wide, filled rather than stroked so that no
        // smoothing blurs it.
        dc.SetBackground(wxBrush(wxColour(140, 26, 17)));
        dc.Clear();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
        dc.DrawRectangle(2, 2, width - 4, height - 4);
        dc.SetFont(font);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
        dc.SetClippingRegion(2, 2, width - 4, height - 4);
        dc.DrawText(label, kPadding, kPadding);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

} // namespace Orsk::FileManager::View

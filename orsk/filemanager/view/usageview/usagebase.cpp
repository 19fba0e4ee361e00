/*
 * Draws into a bitmap and copies it to the window in one step, so no half-drawn display is seen.
 * New values or a new size ask for a repaint, which calls Render and through it the derived
 * class's Draw.
 */
#include "orsk/filemanager/view/usageview/usagebase.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace Orsk::FileManager::View {

CUsageBase::CUsageBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
{
    Create(parent, id, position, size, style, "panel");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CUsageBase::OnPaint, this);
    Bind(wxEVT_SIZE, &CUsageBase::OnSize, this);
}

void CUsageBase::SetValues(double free, double deleted, double used)
{
    m_shares = {free, deleted, used};
    Refresh(false);
}

wxBitmap CUsageBase::Render()
{
    const wxSize client = GetClientSize();
    // A bitmap needs at least one pixel each way, though the client size may be 0.
    wxBitmap bitmap(std::max(client.GetWidth(), 1), std::max(client.GetHeight(), 1));
    {
        // The inner block ends the memory DC, which releases the bitmap before it is returned.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
        dc.Clear();
        Draw(dc, client.GetWidth(), client.GetHeight());
    }
    return bitmap;
}

void CUsageBase::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.DrawBitmap(Render(), 0, 0, false);
}

void CUsageBase::OnSize(wxSizeEvent& event)
{
    Refresh();
    event.Skip();
}

} // namespace Orsk::FileManager::View

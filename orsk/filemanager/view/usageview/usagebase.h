#pragma once

#include <wx/containr.h>
#include <wx/window.h>

#include "orsk/filemanager/view/usage/usagegeometry.h"

namespace Orsk::FileManager::View {

// A partition's memory usage as a small drawn window: the page gives it the free, deleted
// and used shares and sets its tooltip to the usage text. GUI thread only.
class CUsageBase : public wxNavigationEnabled<wxWindow> {
public:
    static constexpr int kId = 20263;

    CUsageBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);

    // In percent.
    void SetValues(double free, double deleted, double used);
    const SUsageShares& GetShares() const { return m_shares; }

    // Draws the display as it looks now into a bitmap of the client size (tests sample it;
    // painting copies it to the screen).
    wxBitmap Render();

protected:
    virtual void Draw(wxDC& dc, int width, int height) = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    SUsageShares m_shares;
};

} // namespace Orsk::FileManager::View

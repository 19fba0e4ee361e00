#pragma once

#include <wx/bmpbndl.h>
#include <wx/statbmp.h>

namespace Orsk::Widget {

// A small picture given in a light and a dark version. Only the light appearance is drawn
// in this program, so it shows the light one whatever the system's colours; the dark one is
// kept with it.
class CLightAndDarkBitmap : public wxStaticBitmap {
public:
    CLightAndDarkBitmap(wxWindow* parent, const wxBitmapBundle& light, const wxBitmapBundle& dark);

    const wxBitmapBundle& GetLight() const { return m_light; }
    const wxBitmapBundle& GetDark() const { return m_dark; }

private:
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    wxBitmapBundle m_light;
    wxBitmapBundle m_dark;

    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::Widget

/*
 * Shows the light picture through wxStaticBitmap and merely stores the dark one.
 */
#include "orsk/widget/lightanddarkbitmap.h"

namespace Orsk::Widget {

wxBEGIN_EVENT_TABLE(CLightAndDarkBitmap, wxStaticBitmap)
    EVT_SYS_COLOUR_CHANGED(CLightAndDarkBitmap::OnSysColourChanged)
wxEND_EVENT_TABLE()

CLightAndDarkBitmap::CLightAndDarkBitmap(wxWindow* parent, const wxBitmapBundle& light, const wxBitmapBundle& dark)
    : wxStaticBitmap(parent, wxID_ANY, light, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap"),
      m_light(light),
      m_dark(dark)
{
}

// Skipping lets the toolkit's own handling run; the picture is not exchanged.
void CLightAndDarkBitmap::OnSysColourChanged(wxSysColourChangedEvent& event) { event.Skip(); }

} // namespace Orsk::Widget

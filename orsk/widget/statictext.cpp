#include "orsk/widget/statictext.h"

namespace Orsk::Widget {

// Registered under its plain name, the name the window resource gives as the subclass.
wxIMPLEMENT_DYNAMIC_CLASS(CStaticText, wxStaticText);

wxBEGIN_EVENT_TABLE(CStaticText, wxStaticText)
    EVT_ERASE_BACKGROUND(CStaticText::OnEraseBackground)
wxEND_EVENT_TABLE()

CStaticText::CStaticText(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxStaticText(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, "staticText")
{
}

void CStaticText::SetBold(bool bold)
{
    wxFont font = GetFont();
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    SetFont(font);
}

void CStaticText::OnEraseBackground(wxEraseEvent&) {}

} // namespace Orsk::Widget

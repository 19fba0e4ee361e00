#pragma once

#include <wx/stattext.h>

namespace Orsk::Widget {

// The program's static text: never erases its background (so it sits cleanly on drawn
// panels) and switches between bold and normal weight. The window resource creates it by
// the class name "CStaticText".
class CStaticText : public wxStaticText {
public:
    CStaticText() = default;
    CStaticText(wxWindow* parent, wxWindowID id, const wxString& label);

    void SetBold(bool bold);

private:
    void OnEraseBackground(wxEraseEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CStaticText);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::Widget

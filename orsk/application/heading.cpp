/*
 * Builds a heading label by deriving a bold font, 1.2 times as large, from the control's own.
 */
#include "orsk/application/heading.h"

#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"

namespace Orsk {

wxStaticText* MakeHeading(wxWindow* parent, const wxString& label)
{
    auto* heading = new wxStaticText(parent, wxID_ANY, label);
    wxFont font = heading->GetFont();
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    font.MakeBold();
    heading->SetFont(font);
    // Only the height is set; -1 leaves the width to the label.
    heading->SetMinSize(wxSize(-1, DpiScale(20)));
    return heading;
}

} // namespace Orsk

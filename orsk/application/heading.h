#pragma once

#include <wx/string.h>

class wxStaticText;
class wxWindow;

namespace Orsk {

// A pane's heading: its label in bold, a little larger than the text below it, on a line of
// a fixed (scaled) height so that headings side by side line up.
wxStaticText* MakeHeading(wxWindow* parent, const wxString& label);

} // namespace Orsk

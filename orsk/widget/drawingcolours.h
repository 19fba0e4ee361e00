#pragma once

#include <wx/colour.h>

namespace Orsk::Widget {

// The program's accent: checked boxes, the active tab, the toolbar and the progress fill.
inline const wxColour kAccentColour(140, 26, 17);

} // namespace Orsk::Widget

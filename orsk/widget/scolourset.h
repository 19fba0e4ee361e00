#pragma once

#include <wx/colour.h>

namespace Orsk::Widget {

// The colours a drawn button uses in one draw state.
struct SColourSet {
    wxColour m_outline;  // the 2-pixel outline of the body and of the check box
    wxColour m_fill;     // the body, or the unchecked check box
    wxColour m_frame;    // the 1-pixel frame of the plain body
    wxColour m_text;
};

} // namespace Orsk::Widget

#pragma once

#include <functional>
#include <optional>

#include <wx/gdicmn.h>

class wxConfigBase;

namespace Orsk {

// The sizes a program's main window is kept within.
struct SWindowLimits {
    wxPoint defaultPosition{0, 0};
    wxSize defaultSize{800, 600};
    wxSize minSize{100, 50};
    wxSize maxSize{-1, -1};  // -1, -1: no maximum
};

// The client area (without panels and docks) of the display that holds a point; nothing
// when the point lies on no display.
using CDisplayLookup = std::function<std::optional<wxRect>(const wxPoint&)>;
// The displays of this computer, as the toolkit sees them.
CDisplayLookup SystemDisplays();

// The main window's rectangle as stored in the "/Window" group of the settings. Without a
// stored rectangle (any of "PosX", "PosY" missing or negative, "SizeX", "SizeY" missing or
// not positive) the default rectangle, centred on the display that holds the default
// position. A stored position on no display becomes (0, 0); a stored size is kept within the
// minimum, the display and the maximum. Never fails. maximized, when given, receives
// "IsMaximized".
void RestoreWindowRect(wxConfigBase& config, const SWindowLimits& limits, const CDisplayLookup& displays,
                       wxPoint& pos, wxSize& size, bool* maximized);
// Writes the rectangle to the "/Window" group, kept on a display and within the limits.
void SaveWindowRect(wxConfigBase& config, const SWindowLimits& limits, const CDisplayLookup& displays,
                    const wxPoint& pos, const wxSize& size, bool maximized);
// Keeps size within the display that holds pos and above the minimum; a position on no
// display gets the default size.
void FitToDisplay(const SWindowLimits& limits, const CDisplayLookup& displays, const wxPoint& pos, wxSize& size);

} // namespace Orsk

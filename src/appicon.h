#pragma once

#include <span>

#include <wx/iconbndl.h>

// The sizes a title bar, a task bar and a window list show: the window has them from the start.
inline constexpr int kFirstIconSizes[] = {16, 24, 32, 48, 64};
// The sizes of switchers and docks, four fifths of the drawing: they come after the first picture.
inline constexpr int kLaterIconSizes[] = {128, 256};

// Adds the program's window icon, drawn from its SVG picture, at the sizes given.
void AddAppIcons(wxIconBundle& icons, std::span<const int> sizes);

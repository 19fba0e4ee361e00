#pragma once

#include <array>

// The main window's status bar has five fields that share its width 6:4:3:3:5. The activity
// field (0) greets the user with the request to connect an instrument, the time-left field (2)
// says how long a transfer has left, the selection field (3) says how many files are selected
// and their size, and the connection field (4) names the instrument; where a field's share
// would clip its text, it takes the width the text needs and the other fields share the rest.
constexpr int kStatusFieldCount = 5;

// The widths as the toolkit takes them (negative: a share of the free width, positive:
// pixels), for a bar of that width whose fields need at least the given pixels (0: no need).
std::array<int, kStatusFieldCount> StatusFieldWidths(int barWidth, const std::array<int, kStatusFieldCount>& needed);

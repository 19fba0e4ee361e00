#pragma once

#include <wx/gdicmn.h>

namespace Orsk {

// The factor by which pixel sizes given at 96 DPI are scaled on this display. Computed once
// per process. On GTK the toolkit already works in scaled (logical) pixels, so the factor is
// 1.0 there.
double DpiScaleFactor();
// Replaces the factor for the rest of the process (tests of the scaled layouts); a factor of
// 0 or less goes back to the computed one.
void SetDpiScaleFactor(double factor);

// value times the factor, truncated.
int DpiScale(int value);
// Both dimensions scaled; -1 (the toolkit's "default") stays -1.
wxSize DpiScaleSize(int width, int height);

} // namespace Orsk

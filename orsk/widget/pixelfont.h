#pragma once

#include <wx/font.h>

namespace Orsk::Widget {

// The sans-serif font whose characters are the given number of pixels high, bold or regular.
// The toolkit finds a font of a pixel height by trying point sizes, measuring a new font at
// each, which also starts a font-matching thread of the text layout library for each one;
// each height is found once and kept until the toolkit ends, not again for every drawn button
// and every repaint of the progress bar. For the thread that runs the windows only.
const wxFont& PixelHeightFont(int pixels, bool bold);

} // namespace Orsk::Widget

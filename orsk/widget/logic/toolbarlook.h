#pragma once

#include <array>
#include <string>

#include "orsk/widget/logic/buttonstate.h"

namespace Orsk::Widget {

// The four pictures of a toolbar button, in the order the button keeps them.
enum EToolBarPicture : int {
    PICTURE_ACTIVE = 0,   // pressed, or toggled on
    PICTURE_NORMAL = 1,
    PICTURE_HOVER = 2,
    PICTURE_DISABLED = 3,
};

// Which picture (and caption colour) a toolbar button shows: a disabled button looks
// disabled even when toggled; a toggled one keeps the active look under the mouse.
EToolBarPicture ChooseToolBarPicture(EDrawState state, bool toggled);

// The four pictures of one glyph, drawn in its normal grey (#bfbfbf): white when active,
// lighter grey under the mouse, and the normal grey at 60 % opacity when disabled.
std::array<std::string, 4> MakeToolBarPictures(const std::string& glyph);

} // namespace Orsk::Widget

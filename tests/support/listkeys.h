#pragma once

class wxWindow;

namespace Sorvel::Test {

// A key pressed in the rows of a list, as the toolkit receives it: the key's press and then
// its character, with Shift held or not.
void PressListKey(wxWindow& rows, int code, bool shift);

} // namespace Sorvel::Test

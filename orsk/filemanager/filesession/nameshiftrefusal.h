#pragma once

#include <vector>

#include <wx/string.h>

namespace Orsk::FileManager {

// The changes that may make programs that play a sound by its name play another file.
enum EShiftingChange { SHIFTING_MOVE, SHIFTING_SWAP, SHIFTING_RENAME };

// Why the change is refused: after it, programs that play one of the names would play
// another file of it. One box names every name, or the first few and how many more, and
// says what the user can do instead.
wxString NameShiftRefusal(EShiftingChange change, const std::vector<wxString>& names);

} // namespace Orsk::FileManager

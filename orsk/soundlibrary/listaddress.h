#pragma once

#include <wx/string.h>

namespace Orsk::SoundLibrary {

// The environment variable that, when set and not empty, replaces the list's address.
inline constexpr const char* kListAddressVariable = "SORVEL_SOUND_LIBRARY_URL";

// Where the sound-library list is fetched from: the variable's value, else the address the
// program was built with (SORVEL_SOUND_LIBRARY_URL). Read at every call.
wxString GetListAddress();

} // namespace Orsk::SoundLibrary

#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::FileManager {

// A file a caller looks for in the file cache: its full name with extension, and its CRC
// (-1 when not known, which matches no cached file).
struct SCacheKey {
    wxString name;
    int32_t crc = -1;
};

} // namespace Orsk::FileManager

#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::FileManager {

// The file cache's settings as the file manager and the protocol manager exchange them.
struct SFileCacheSettings {
    wxString folder;
    bool enabled = false;
    int32_t sizeMB = 0;     // what the cache holds now, in whole megabytes
    int32_t maximumMB = 0;
};

} // namespace Orsk::FileManager

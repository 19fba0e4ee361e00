#pragma once

#include <wx/string.h>

namespace Orsk::SoundLibrary {

// What the sound library asks of the protocol manager, which implements this.
class IManager {
public:
    // The file cache's folder (its data lie in the "Data" folder inside it).
    virtual wxString GetFileCacheFolder() const = 0;

    virtual ~IManager() = default;
};

} // namespace Orsk::SoundLibrary

#pragma once

#include <wx/string.h>

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::SoundLibrary {

// What the sound library asks of the protocol manager, which implements this.
class IManager {
public:
    // The file cache's folder (its data lie in the "Data" folder inside it).
    virtual wxString GetFileCacheFolder() const = 0;
    // The file commands and live partitions of the connected instrument; null while none
    // is connected.
    virtual FileManager::ICommandEx* GetCommand() const { return nullptr; }

    virtual ~IManager() = default;
};

} // namespace Orsk::SoundLibrary

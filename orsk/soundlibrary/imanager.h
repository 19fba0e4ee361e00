#pragma once

#include <functional>
#include <set>

#include <wx/string.h>

#include "orsk/filemanager/filecache/filecacheresult.h"

namespace Orsk::FileManager {
class CLocalFileCollection;
class CLocalFilePtr;
class ICommandEx;
} // namespace Orsk::FileManager

namespace Orsk::Protocol::FileTransfer {
struct SFileLocation;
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
    // Adds the file at path to the file cache (CACHE_OK when added or already there), into
    // the cache's folder of that name (CCachedFiles::FolderOf), or directly into its data
    // folder for an empty folder. Called on the sound library's worker thread.
    virtual FileManager::ECacheResult AddToFileCache(const wxString& path, const wxString& folder) = 0;
    // Tells the file cache which of its files (by cache name) the library's transfers into
    // the instrument still need, so that no trim or clear deletes them; an empty function
    // once the library lets go. The function is called with the cache's lock held.
    virtual void KeepForTransfers(std::function<std::set<wxString>()> /*needed*/) {}
    // Replaces the sound at the location by the file (the replace feature). GUI thread.
    virtual void ReplaceWithFile(const Protocol::FileTransfer::SFileLocation&, const FileManager::CLocalFilePtr&) {}
    // Hands over the local files whose transfer was started and forgets them. GUI thread.
    virtual void TakePendingFiles(FileManager::CLocalFileCollection&) {}

    virtual ~IManager() = default;
};

} // namespace Orsk::SoundLibrary

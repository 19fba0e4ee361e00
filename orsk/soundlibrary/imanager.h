#pragma once

#include <wx/string.h>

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
    // Adds the file at path to the file cache; the cache's result code (0 added or already
    // there, 1 not a file the cache keeps, 3 failed verification, 4 corrupt, 5 no cache
    // folder, 6 copy failed). Called on the sound library's worker thread.
    virtual int AddToFileCache(const wxString& path) = 0;
    // Replaces the sound at the location by the file (the replace feature). GUI thread.
    virtual void ReplaceWithFile(const Protocol::FileTransfer::SFileLocation&, const FileManager::CLocalFilePtr&) {}
    // Hands over the local files whose transfer was started and forgets them. GUI thread.
    virtual void TakePendingFiles(FileManager::CLocalFileCollection&) {}

    virtual ~IManager() = default;
};

} // namespace Orsk::SoundLibrary

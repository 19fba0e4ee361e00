#pragma once

#include <functional>
#include <set>

#include <wx/string.h>

#include "orsk/soundlibrary/imanager.h"

namespace Orsk::FileManager {
class CFileCache;
}

namespace Orsk::ProtocolManager {

class CFeatureHandler;
class CFileCommands;
class ICommandSession;

// What the sound library asks of the session: the file cache its downloads go into, the
// file commands of the connected instrument, and the replace feature for a sound it
// substitutes. The cache calls may come from the library's worker; the rest are made on the
// GUI thread.
class CSoundLibraryLink : public SoundLibrary::IManager {
public:
    // What the link reaches; none is owned, all outlive the link.
    struct SServices {
        ICommandSession& session;
        FileManager::CFileCache& cache;
        CFileCommands& commands;
        CFeatureHandler& features;
    };

    explicit CSoundLibraryLink(const SServices& services);

    // SoundLibrary::IManager
    wxString GetFileCacheFolder() const override;
    FileManager::ICommandEx* GetCommand() const override;
    FileManager::ECacheResult AddToFileCache(const wxString& path, const wxString& folder) override;
    void KeepForTransfers(std::function<std::set<wxString>()> needed) override;
    // The replace feature puts the file in place of the sound at the location.
    void ReplaceWithFile(const Protocol::FileTransfer::SFileLocation& location,
                         const FileManager::CLocalFilePtr& file) override;
    // Hands over the local files a bundle asked for, and forgets them.
    void TakePendingFiles(FileManager::CLocalFileCollection& files) override;

private:
    SServices m_services;
};

} // namespace Orsk::ProtocolManager

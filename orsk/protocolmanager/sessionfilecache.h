#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecachesettings.h"

namespace Orsk::ProtocolManager {

class ICommandSession;

// The session's file cache and the main window's settings of it. While an instrument is
// connected its file manager holds the settings in use; between connections the cache and
// the settings kept here answer. GUI thread only, except what the cache itself allows.
class CSessionFileCache {
public:
    // The file-cache settings of the main window.
    struct SSettings {
        bool replaceSameNamed = false;  // set per connection from the model
        bool cacheEnabled = false;
        wxString folder;
        uint32_t maxSizeMB = 0;
    };

    CSessionFileCache(ICommandSession& session, const SSettings& settings);

    CSessionFileCache(const CSessionFileCache&) = delete;
    CSessionFileCache& operator=(const CSessionFileCache&) = delete;

    FileManager::CFileCache& Cache() { return m_cache; }
    const FileManager::CFileCache& Cache() const { return m_cache; }
    // What a connection's file manager starts with.
    const SSettings& GetSessionSettings() const { return m_settings; }
    void SetReplaceSameNamed(bool replace) { m_settings.replaceSameNamed = replace; }
    // Connected: the file manager's settings; otherwise the cache's folder and sizes with the
    // session's enabled flag.
    void GetSettings(FileManager::SFileCacheSettings& settings);
    // Keeps the settings (the maximum clamped to what the cache takes) and applies them to
    // the cache: false when it refused the folder or the maximum, and failure (where given)
    // then says why, the folder's refusal first.
    bool SetSettings(const FileManager::SFileCacheSettings& settings, FileManager::ECacheResult* failure = nullptr);

private:
    ICommandSession& m_session;
    SSettings m_settings;
    FileManager::CFileCache m_cache;
};

} // namespace Orsk::ProtocolManager

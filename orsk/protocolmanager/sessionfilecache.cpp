/*
 * Answers and changes the file-cache settings in two places: the session's own cache with its
 * stored settings, and the file manager when the session has one. Reading prefers the file
 * manager, while writing updates the session's side first and then passes the same request on.
 */
#include "orsk/protocolmanager/sessionfilecache.h"

#include <algorithm>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/protocolmanager/commandsession.h"

namespace Orsk::ProtocolManager {

CSessionFileCache::CSessionFileCache(ICommandSession& session, const SSettings& settings)
    : m_session(session), m_settings(settings), m_cache(settings.folder, settings.maxSizeMB)
{
}

void CSessionFileCache::GetSettings(FileManager::SFileCacheSettings& settings)
{
    if (const FileManager::CFileManager* files = m_session.GetFileManager()) {
        files->GetFileCacheSettings(settings);
        return;
    }
    settings.folder = m_cache.GetFolder();
    settings.enabled = m_settings.cacheEnabled;
    settings.sizeMB = static_cast<int32_t>(m_cache.GetSizeMB());
    settings.maximumMB = static_cast<int32_t>(m_cache.GetMaxSizeMB());
}

bool CSessionFileCache::SetSettings(const FileManager::SFileCacheSettings& settings, FileManager::ECacheResult* failure)
{
    using FileManager::CFileCache;
    m_settings.cacheEnabled = settings.enabled;
    const int64_t maximum = settings.maximumMB;
    // Clamped in 64 bits, so a negative maximum is stored as kMinSizeMB instead of wrapping.
    m_settings.maxSizeMB = static_cast<uint32_t>(
        std::clamp<int64_t>(maximum, CFileCache::kMinSizeMB, CFileCache::kMaxSizeMB));
    // The setting names the folder the cache is in: a move that failed leaves both where
    // they were.
    const FileManager::ECacheResult moved = m_cache.SetFolder(settings.folder);
    if (moved == FileManager::CACHE_OK)
        m_settings.folder = settings.folder;
    // The cache gets the requested maximum, raised only to 0, so its own verdict can be returned;
    // -5 arrives as 0, not as a huge unsigned number.
    const FileManager::ECacheResult sized = m_cache.SetMaxSizeMB(static_cast<uint32_t>(std::max<int64_t>(maximum, 0)));
    if (FileManager::CFileManager* files = m_session.GetFileManager())
        files->SetFileCacheSettings(settings);
    // A refused folder hides the result of the size change.
    if (failure != nullptr)
        *failure = moved != FileManager::CACHE_OK ? moved : sized;
    return moved == FileManager::CACHE_OK && sized == FileManager::CACHE_OK;
}

} // namespace Orsk::ProtocolManager

#include <algorithm>

#include "orsk/filesession/filemanager.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/manager.h"

// What the main window starts through the session besides the file commands: a replacement
// from the sound library, and the file cache's settings.

namespace Orsk::ProtocolManager {

void CManager::ReplaceWithFile(const SFileLocation& location, const FileManager::CLocalFilePtr& file)
{
    m_featureHandler->ReplaceWithFile(location, file);
}

void CManager::GetFileCacheSettings(FileManager::SFileCacheSettings& settings)
{
    if (m_fileManager) {
        m_fileManager->GetFileCacheSettings(settings);
        return;
    }
    settings.folder = m_fileCache.GetFolder();
    settings.enabled = m_cacheSettings.cacheEnabled;
    settings.sizeMB = static_cast<int32_t>(m_fileCache.GetSizeMB());
    settings.maximumMB = static_cast<int32_t>(m_fileCache.GetMaxSizeMB());
}

bool CManager::SetFileCacheSettings(const FileManager::SFileCacheSettings& settings)
{
    using FileManager::CFileCache;
    m_cacheSettings.cacheEnabled = settings.enabled;
    const int64_t maximum = settings.maximumMB;
    m_cacheSettings.maxSizeMB = static_cast<uint32_t>(
        std::clamp<int64_t>(maximum, CFileCache::kMinSizeMB, CFileCache::kMaxSizeMB));
    // The setting names the folder the cache is in: a move that failed leaves both where
    // they were.
    const FileManager::ECacheResult moved = m_fileCache.SetFolder(settings.folder);
    if (moved == FileManager::CACHE_OK)
        m_cacheSettings.folder = settings.folder;
    const FileManager::ECacheResult sized = m_fileCache.SetMaxSizeMB(static_cast<uint32_t>(std::max<int64_t>(maximum, 0)));
    if (m_fileManager)
        m_fileManager->SetFileCacheSettings(settings);
    return moved == FileManager::CACHE_OK && sized == FileManager::CACHE_OK;
}

} // namespace Orsk::ProtocolManager

#include <algorithm>

#include "orsk/featurehandler/featurehandler.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filesession/filemanager.h"
#include "orsk/notify/invalidate.h"
#include "orsk/progress/iprogress.h"
#include "orsk/progress/overallprogress.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/protocolmanager/notificationrouter.h"
#include "orsk/requestqueue/ftentries.h"
#include "orsk/requestqueue/invalidation.h"
#include "orsk/requestqueue/requestqueue.h"

// What the session does for the features, its re-reads of what the instrument reported
// changed, and what the main window starts through it besides the file commands: a
// replacement from the sound library, and the file cache's settings.

namespace Orsk::ProtocolManager {

using FileManager::SQueueProgress;

CManager::EResult CManager::AddListener(int partition, FileManager::ICallback* listener)
{
    return m_router->AddListener(partition, listener);
}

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

// --- Features -----------------------------------------------------------------------------

void CManager::OnFeatureStarting(int)
{
    m_callback->OnBusyStart();
    m_router->Target().OnStateChanged(FileManager::ICallback::kInstrument, FileManager::ICallback::STATE_BUSY_DOWNLOAD,
                                      "Feature starting...");
}

bool CManager::OnFeatureReady(int)
{
    if (!IsPortOpen())
        return false;
    m_router->Target().OnStateChanged(FileManager::ICallback::kInstrument, FileManager::ICallback::STATE_READY,
                                      "Feature ready");
    m_callback->OnBusyEnd(ProtocolManager::ICallback::RESULT_OK);
    return true;
}

void CManager::ShowError(const wxString& text, const wxString& title) { m_progress->ShowError(text, title); }

void CManager::SetProgressMode(bool measurable) { m_progress->SetProgressMode(measurable); }

void CManager::RefreshLocations(const std::vector<SFileLocation>& locations) { m_progress->RefreshLocations(locations); }

bool CManager::OnFeatureProgress(const SQueueProgress& progress)
{
    Progress::SOverallProgress overall;
    overall.percent = progress.overallPercent;
    overall.rate = progress.rate;
    overall.estimateValid = progress.timeLeftValid;
    overall.secondsLeft = progress.secondsLeft;
    overall.operation = Progress::kFeatureOperation;
    return m_progress->OnProgress(overall) == 1;
}

// --- Invalidations ------------------------------------------------------------------------

// Taken only while nothing else runs; the re-reads run as a queue of their own without
// announcing a busy start.
bool CManager::Invalidate(const std::vector<SInvalidation>& invalidations)
{
    if (m_state != STATE_IDLE || !m_fileManager || !m_fileManager->IsIdle() || m_fileManager->IsSnapshotActive())
        return false;
    std::unique_ptr<CRequestQueue> queue = MakeInvalidationQueue(m_fileManager.get(), invalidations);
    m_invalidate->Clear();
    m_state = STATE_BUSY;
    StartRunner(std::move(queue));
    m_rereading = true;
    DrainRunner();
    return true;
}

} // namespace Orsk::ProtocolManager

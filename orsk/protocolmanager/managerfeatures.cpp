#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/protocolmanager/notify/invalidate.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/protocolmanager/notificationrouter.h"
#include "orsk/protocolmanager/requestqueue/ftentries.h"
#include "orsk/protocolmanager/requestqueue/invalidation.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"

// The listeners of the file layer's notifications, and the session's re-reads of what the
// instrument reported changed.

namespace Orsk::ProtocolManager {

CManager::EResult CManager::AddListener(int partition, FileManager::ICallback* listener)
{
    return m_router->AddListener(partition, listener);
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

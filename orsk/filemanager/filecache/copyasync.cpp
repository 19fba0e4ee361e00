/*
 * Hands a copy thread to the pool and passes its result on to the owner.
 */
#include "orsk/filemanager/filecache/copyasync.h"

#include "orsk/filemanager/filecache/copythread.h"
#include "orsk/filemanager/icopyasync.h"

namespace Orsk::FileManager {

CCopyAsync::CCopyAsync(ICopyAsync* owner) : m_owner(owner), m_pool(1, this) {}

Thread::CThreadHandler::EStartResult CCopyAsync::Start(const wxString& source, const wxString& target)
{
    return m_pool.Start(new CCopyThread(source, target));
}

void CCopyAsync::OnThreadFinished(int result, Thread::CThreadBase* /*thread*/)
{
    // Set before the owner is told, because the owner reads Succeeded() afterwards.
    m_success = result == 0;
    m_owner->OnCopyDone(result, this);
}

} // namespace Orsk::FileManager

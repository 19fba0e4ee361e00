#include "orsk/thread/threadbase.h"

#include "orsk/thread/threadhandler.h"

namespace Orsk::Thread {

CThreadBase::CThreadBase() : wxThread(wxTHREAD_DETACHED) {}

void CThreadBase::Attach(CThreadHandler* handler, std::uint32_t slot)
{
    std::lock_guard lock(m_handlerLock);
    m_handler = handler;
    m_slot = slot;
}

void CThreadBase::Release()
{
    // Notified under the lock: the thread cannot end, and delete the condition, before the
    // lock is released.
    std::lock_guard lock(m_handlerLock);
    m_handler = nullptr;
    m_isReleased = true;
    m_released.notify_one();
}

void CThreadBase::Post(EEventId id, int result)
{
    // Under the lock so that a handler being destroyed cannot vanish between the check
    // and the queueing.
    std::lock_guard lock(m_handlerLock);
    if (!m_handler)
        return;
    auto* event = new wxThreadEvent(wxEVT_THREAD, id);
    event->SetInt(result);
    event->SetPayload(this);
    wxQueueEvent(m_handler, event);
}

wxThread::ExitCode CThreadBase::Entry()
{
    Post(EVENT_STARTED, 0);
    Post(EVENT_FINISHED, DoWork());
    std::unique_lock lock(m_handlerLock);
    m_released.wait(lock, [this] { return m_isReleased; });
    return nullptr;
}

} // namespace Orsk::Thread

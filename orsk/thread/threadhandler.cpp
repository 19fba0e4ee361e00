/*
 * Keeps each started thread in a slot of a fixed array until the finished event its worker queued
 * is handled on the GUI thread. That handler frees the slot, tells the listener, then joins and
 * deletes the thread. The running count changes together with the slots, so the two must be
 * updated as a pair.
 */
#include "orsk/thread/threadhandler.h"

#include <algorithm>

#include "orsk/thread/ithreadhandler.h"
#include "orsk/thread/threadbase.h"

namespace Orsk::Thread {

CThreadHandler::CThreadHandler(int maxThreads, IThreadHandler* listener)
    : m_listener(listener)
{
    if (maxThreads <= 0)
        maxThreads = std::max(1, wxThread::GetCPUCount());
    m_maxThreads = std::min(maxThreads, kMaxThreads);
    Bind(wxEVT_THREAD, &CThreadHandler::OnThreadFinished, this, CThreadBase::EVENT_FINISHED);
}

CThreadHandler::~CThreadHandler()
{
    StopAll();
    for (CThreadBase*& thread : m_threads) {
        if (!thread)
            continue;
        Dispose(thread);
        thread = nullptr;
        --m_running;
    }
}

CThreadHandler::EStartResult CThreadHandler::Start(CThreadBase* thread)
{
    auto slot = std::find(m_threads.begin(), m_threads.end(), nullptr);
    if (!CanStart() || slot == m_threads.end()) {
        delete thread;
        return START_REFUSED;
    }
    *slot = thread;
    thread->Attach(this, static_cast<std::uint32_t>(slot - m_threads.begin()));
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        // A thread that never ran is still an ordinary object and is deleted directly.
        *slot = nullptr;
        delete thread;
        return START_FAILED;
    }
    ++m_running;
    return START_OK;
}

void CThreadHandler::StopAll()
{
    m_stopped = true;
    for (CThreadBase* thread : m_threads)
        if (thread)
            thread->RequestStop();
}

void CThreadHandler::Dispose(CThreadBase* thread)
{
    thread->Wait();
    delete thread;
}

void CThreadHandler::FreeSlot(CThreadBase* thread)
{
    m_threads[thread->GetSlot()] = nullptr;
    --m_running;
}

void CThreadHandler::OnThreadFinished(wxThreadEvent& event)
{
    auto* thread = event.GetPayload<CThreadBase*>();
    // Freed before the listener is called, so that the listener can start the next thread from its
    // callback even when the pool was full.
    FreeSlot(thread);
    // A local copy, readable after the listener has deleted this handler; once it has expired, no
    // member may be touched.
    std::weak_ptr<bool> alive = m_alive;
    m_listener->OnThreadFinished(event.GetInt(), thread);
    // The worker has posted its last event; it ends at once.
    Dispose(thread);
    if (alive.expired())
        return;
    if (m_stopped && m_running == 0)
        m_listener->OnAllStopped();
}

} // namespace Orsk::Thread

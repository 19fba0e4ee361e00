/*
 * Runs a joinable thread's job between two events queued to the handler's inbox, each carrying the
 * thread itself as payload, so Attach must come before the thread runs.
 */
#include "orsk/thread/threadbase.h"

namespace Orsk::Thread {

CThreadBase::CThreadBase() : wxThread(wxTHREAD_JOINABLE) {}

void CThreadBase::Attach(wxEvtHandler* inbox, std::uint32_t slot)
{
    m_inbox = inbox;
    m_slot = slot;
}

void CThreadBase::Post(EEventId id, int result)
{
    auto* event = new wxThreadEvent(wxEVT_THREAD, id);
    event->SetInt(result);
    event->SetPayload(this);
    wxQueueEvent(m_inbox, event);
}

wxThread::ExitCode CThreadBase::Entry()
{
    Post(EVENT_STARTED, 0);
    Post(EVENT_FINISHED, DoWork());
    return nullptr;
}

} // namespace Orsk::Thread

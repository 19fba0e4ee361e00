#include "orsk/thread/threadbase.h"

#include "orsk/thread/threadhandler.h"

namespace Orsk::Thread {

CThreadBase::CThreadBase() : wxThread(wxTHREAD_JOINABLE) {}

void CThreadBase::Attach(CThreadHandler* handler, std::uint32_t slot)
{
    m_handler = handler;
    m_slot = slot;
}

void CThreadBase::Post(EEventId id, int result)
{
    auto* event = new wxThreadEvent(wxEVT_THREAD, id);
    event->SetInt(result);
    event->SetPayload(this);
    wxQueueEvent(m_handler, event);
}

wxThread::ExitCode CThreadBase::Entry()
{
    Post(EVENT_STARTED, 0);
    Post(EVENT_FINISHED, DoWork());
    return nullptr;
}

} // namespace Orsk::Thread

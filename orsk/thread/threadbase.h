#pragma once

#include <atomic>
#include <cstdint>

#include <wx/event.h>
#include <wx/thread.h>

namespace Orsk::Thread {

// A worker thread that runs one job (DoWork) and reports to its CThreadHandler on the GUI
// thread: a started event, then a finished event carrying the job's result, both posted to
// the handler's inbox (so the thread knows nothing of the pool that runs it). The handler
// owns it: it joins the thread and deletes it after its listener has read the job's
// results, or when the handler itself goes away.
class CThreadBase : public wxThread {
public:
    CThreadBase();

    // Asks a running job to end early; a job that never polls IsStopRequested simply
    // finishes. Any thread may call it.
    void RequestStop() { m_stop.store(true); }
    bool IsStopRequested() const { return m_stop.load(); }

    // Runs the job on the calling thread instead of a thread of its own: the workers of a
    // CMultiThreadBase run job after job this way.
    int RunHere() { return DoWork(); }

    // Called by the handler on the GUI thread before the thread runs: where the thread posts
    // its events, and the handler's slot for it.
    void Attach(wxEvtHandler* inbox, std::uint32_t slot);
    std::uint32_t GetSlot() const { return m_slot; }

    enum EEventId { EVENT_STARTED = 201, EVENT_FINISHED = 204 };

protected:
    // The job, on the worker thread: 0 for success, any other value is the job's own
    // failure code.
    virtual int DoWork() = 0;

private:
    ExitCode Entry() final;
    void Post(EEventId id, int result);

    std::atomic<bool> m_stop{false};
    wxEvtHandler* m_inbox = nullptr;
    std::uint32_t m_slot = 0;
};

} // namespace Orsk::Thread

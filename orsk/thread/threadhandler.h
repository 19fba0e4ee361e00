#pragma once

#include <array>
#include <memory>

#include <wx/event.h>

namespace Orsk::Thread {

class CThreadBase;
class IThreadHandler;

// A pool of worker threads: runs up to a fixed number at once and reports each result
// to its listener on the GUI thread. Every call, and every listener call, happens on the
// GUI thread. Once stopped, the pool starts nothing more.
class CThreadHandler : public wxEvtHandler {
public:
    static constexpr int kMaxThreads = 128;

    enum EStartResult { START_OK = 0, START_REFUSED = 1, START_FAILED = 2 };

    // maxThreads 0 means one per processor; the value is capped at kMaxThreads.
    CThreadHandler(int maxThreads, IThreadHandler* listener);
    // Asks the threads still working to stop and waits for them to end, so that no job
    // outlives the pool; they report to nobody.
    ~CThreadHandler() override;

    bool CanStart() const { return m_running < m_maxThreads && !m_stopped; }
    // Takes ownership of the thread in every case: START_REFUSED when the pool is full or
    // stopped, START_FAILED when the system thread could not be created (the thread object
    // is deleted then).
    EStartResult Start(CThreadBase* thread);
    // Sets the pool's stop flag for good and asks every worker to stop.
    void StopAll();

    int GetMaxThreads() const { return m_maxThreads; }
    int GetRunningCount() const { return m_running; }

private:
    void OnThreadFinished(wxThreadEvent& event);
    void FreeSlot(CThreadBase* thread);
    static void Dispose(CThreadBase* thread);

    IThreadHandler* m_listener;
    int m_running = 0;
    std::array<CThreadBase*, kMaxThreads> m_threads{};
    int m_maxThreads;
    bool m_stopped = false;
    // Lets a report notice that the listener deleted this handler during its call.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Orsk::Thread

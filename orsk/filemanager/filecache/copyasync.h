#pragma once

#include <wx/string.h>

#include "orsk/thread/ithreadhandler.h"
#include "orsk/thread/threadhandler.h"

namespace Orsk::FileManager {

class ICopyAsync;

// One copy out of the file cache on a worker of its own pool. Its end is reported to the
// owner on the GUI thread; the owner deletes the object later, never from within that report.
// Deleting it while the worker runs stops the copy and waits for the worker to end.
class CCopyAsync : public Thread::IThreadHandler {
public:
    explicit CCopyAsync(ICopyAsync* owner);
    ~CCopyAsync() override = default;

    CCopyAsync(const CCopyAsync&) = delete;
    CCopyAsync& operator=(const CCopyAsync&) = delete;

    // Starts the worker; only START_OK leads to a report.
    Thread::CThreadHandler::EStartResult Start(const wxString& source, const wxString& target);
    // Whether the worker has reported a complete copy.
    bool Succeeded() const { return m_success; }
    Thread::CThreadHandler& GetPool() { return m_pool; }

    void OnThreadFinished(int result, Thread::CThreadBase* thread) override;
    void OnAllStopped() override {}

private:
    ICopyAsync* m_owner;
    bool m_success = false;
    // Last, so that it goes (stopping and joining its worker) before the rest.
    Thread::CThreadHandler m_pool;
};

} // namespace Orsk::FileManager

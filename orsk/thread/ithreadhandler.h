#pragma once

namespace Orsk::Thread {

class CThreadBase;

// The listener of a CThreadHandler; both calls arrive on the GUI thread.
class IThreadHandler {
public:
    virtual ~IThreadHandler() = default;
    // A worker has finished with its job's result; the thread is deleted after the call.
    virtual void OnThreadFinished(int result, CThreadBase* thread) = 0;
    // After StopAll, the last running worker has finished.
    virtual void OnAllStopped() = 0;
};

} // namespace Orsk::Thread

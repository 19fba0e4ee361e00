#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "orsk/thread/threadbase.h"

namespace Sorvel::Test {

// Holds jobs back until the test opens it.
class CGate {
public:
    void Open();
    void Wait();

private:
    std::mutex m_lock;
    std::condition_variable m_opened;
    bool m_open = false;
};

// What the jobs of one test did, readable from the test thread.
struct SJobProbe {
    std::atomic<int> m_running{0};
    std::atomic<int> m_peak{0};
    std::atomic<int> m_destroyed{0};
    std::atomic<int> m_ended{0};
};

// A job that waits at its gate (if any), then returns its result; with stopAware it
// returns kStoppedResult as soon as it is asked to stop.
class CTestJob : public Orsk::Thread::CThreadBase {
public:
    static constexpr int kStoppedResult = 99;

    CTestJob(std::shared_ptr<SJobProbe> probe, int index, int result, std::shared_ptr<CGate> gate = nullptr,
             bool stopAware = false);
    ~CTestJob() override;

    int GetIndex() const { return m_index; }

protected:
    int DoWork() override;

private:
    std::shared_ptr<SJobProbe> m_probe;
    int m_index;
    int m_result;
    std::shared_ptr<CGate> m_gate;
    bool m_stopAware;
};

} // namespace Sorvel::Test

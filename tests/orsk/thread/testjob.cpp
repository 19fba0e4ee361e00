/*
 * Runs a scripted job on a worker thread and counts its stages in the probe shared with the test,
 * holding at a gate or until a stop is asked for.
 */
#include "tests/orsk/thread/testjob.h"

#include <utility>

namespace Sorvel::Test {

void CGate::Open()
{
    {
        std::lock_guard lock(m_lock);
        m_open = true;
    }
    m_opened.notify_all();
}

void CGate::Wait()
{
    std::unique_lock lock(m_lock);
    m_opened.wait(lock, [this] { return m_open; });
}

CTestJob::CTestJob(std::shared_ptr<SJobProbe> probe, int index, int result, std::shared_ptr<CGate> gate,
                   bool stopAware)
    : m_probe(std::move(probe)), m_index(index), m_result(result), m_gate(std::move(gate)), m_stopAware(stopAware)
{
}

CTestJob::~CTestJob() { ++m_probe->m_destroyed; }

int CTestJob::DoWork()
{
    const int running = ++m_probe->m_running;
    int peak = m_probe->m_peak.load();
    // A failed exchange reloads peak, so the loop ends once this count is stored or another thread
    // has stored one at least as high.
    while (running > peak && !m_probe->m_peak.compare_exchange_weak(peak, running)) {
    }
    int result = m_result;
    if (m_stopAware) {
        while (!IsStopRequested())
            Sleep(1);
        result = kStoppedResult;
    } else if (m_gate) {
        m_gate->Wait();
    }
    --m_probe->m_running;
    ++m_probe->m_ended;
    return result;
}

} // namespace Sorvel::Test

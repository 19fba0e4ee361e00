#pragma once

#include <chrono>

namespace Sorvel::Test {

// Milliseconds since it started, on the steady clock: the toolkit's stopwatch follows the
// wall clock, which steps when the machine's time is set and so can make a wait look minutes
// long or negative.
class CSteadyWatch {
public:
    void Start() { m_start = std::chrono::steady_clock::now(); }

    long Time() const
    {
        return long(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count());
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace Sorvel::Test

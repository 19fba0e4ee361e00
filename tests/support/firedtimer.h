#pragma once

#include <wx/timer.h>

namespace Sorvel::Test {

// A delay that never runs out by itself: the test runs it out with Fire(), so what waits for
// it happens exactly there, however slowly the test gets to that point.
class CFiredTimer : public wxTimer {
public:
    bool Start(int, bool) override
    {
        m_pending = true;
        return true;
    }
    void Stop() override { m_pending = false; }
    bool Pending() const { return m_pending; }
    // Runs a started delay out as the toolkit would; one that was not started does nothing.
    void Fire()
    {
        if (!m_pending)
            return;
        m_pending = false;
        Notify();
    }

private:
    bool m_pending = false;
};

} // namespace Sorvel::Test

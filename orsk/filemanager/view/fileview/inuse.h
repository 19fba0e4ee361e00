#pragma once

#include <wx/app.h>

namespace Orsk::FileManager::View {

// Counts, for as long as it lives, a command of a window that may wait for the user's answer.
// A question or a chooser lets every other event through meanwhile, the instrument's going
// among them: the main window then retires the window in use instead of destroying it under
// the command, and destroys it when idle once the count is back at 0, which wakes it.
class CInUse {
public:
    explicit CInUse(int& count) : m_count(count) { ++m_count; }
    ~CInUse()
    {
        if (--m_count == 0)
            wxWakeUpIdle();
    }
    CInUse(const CInUse&) = delete;
    CInUse& operator=(const CInUse&) = delete;

private:
    int& m_count;
};

} // namespace Orsk::FileManager::View

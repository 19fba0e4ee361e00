#pragma once

#include <memory>

class wxIdleEvent;
class wxTimer;
class wxTimerEvent;
class wxTopLevelWindow;

// The main window's icons: the small sizes before the window is first shown, the large ones
// after its first picture, once the instrument's content is shown or, without an instrument,
// two seconds after the window was first idle (the window is idle between the turns of an
// instrument's first look too, long before its content). GUI thread only.
class CWindowIcons {
public:
    explicit CWindowIcons(wxTopLevelWindow& window);
    ~CWindowIcons();
    CWindowIcons(const CWindowIcons&) = delete;
    CWindowIcons& operator=(const CWindowIcons&) = delete;

    // Adds the large sizes, once; later calls do nothing.
    void Complete();
    bool IsComplete() const { return m_complete; }
    // Replaces the delay after the first idle moment before it starts (tests run it out
    // themselves); this owns it.
    void SetDelay(std::unique_ptr<wxTimer> delay);

private:
    void OnFirstIdle(wxIdleEvent& event);
    void OnDelay(wxTimerEvent& event);

    wxTopLevelWindow& m_window;
    std::unique_ptr<wxTimer> m_delay;
    bool m_waitingForIdle = true;
    bool m_complete = false;
};

/*
 * Sets a window's icons in two steps. The constructor sets the first sizes and waits for an idle
 * event; that event starts a one-shot timer, whose handler calls Complete(). Complete() may also
 * come earlier from outside, so m_complete guards both the timer start and the second step.
 */
#include "src/windowicons.h"

#include <wx/timer.h>
#include <wx/toplevel.h>

#include "src/appicon.h"

namespace {

constexpr int kLaterIconsDelayMs = 2000;

} // namespace

CWindowIcons::CWindowIcons(wxTopLevelWindow& window) : m_window(window)
{
    wxIconBundle icons;
    AddAppIcons(icons, kFirstIconSizes);
    m_window.SetIcons(icons);
    SetDelay(std::make_unique<wxTimer>());
    m_window.Bind(wxEVT_IDLE, &CWindowIcons::OnFirstIdle, this);
}

CWindowIcons::~CWindowIcons()
{
    m_delay->Stop();
    if (m_waitingForIdle)
        m_window.Unbind(wxEVT_IDLE, &CWindowIcons::OnFirstIdle, this);
}

void CWindowIcons::SetDelay(std::unique_ptr<wxTimer> delay)
{
    if (m_delay)
        m_delay->Stop();
    m_delay = std::move(delay);
    m_delay->Bind(wxEVT_TIMER, &CWindowIcons::OnDelay, this);
}

void CWindowIcons::OnFirstIdle(wxIdleEvent& event)
{
    // Without Skip the window's other idle handlers would not see this event.
    event.Skip();
    m_window.Unbind(wxEVT_IDLE, &CWindowIcons::OnFirstIdle, this);
    m_waitingForIdle = false;
    if (!m_complete)
        m_delay->StartOnce(kLaterIconsDelayMs);
}

void CWindowIcons::OnDelay(wxTimerEvent&) { Complete(); }

void CWindowIcons::Complete()
{
    if (m_complete)
        return;
    m_complete = true;
    m_delay->Stop();
    // SetIcons replaces the whole set, so the later sizes are added to the bundle already in use.
    wxIconBundle icons = m_window.GetIcons();
    AddAppIcons(icons, kLaterIconSizes);
    m_window.SetIcons(icons);
}

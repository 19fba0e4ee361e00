#pragma once

#include <deque>
#include <mutex>
#include <wx/event.h>

#include "orsk/soundlibrary/inotifier.h"

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::SoundLibrary {

// Shows the sound library's messages through a prompt on the GUI thread, one box after the
// other in the order they were given, whichever thread gave them. Messages still waiting
// when it is destroyed are dropped.
class CPromptNotifier : public wxEvtHandler, public INotifier {
public:
    explicit CPromptNotifier(Prompt::IPrompt& prompt) : m_prompt(prompt) {}

    void Notify(const std::vector<Prompt::SMessage>& messages) override;

private:
    void ShowWaiting();

    Prompt::IPrompt& m_prompt;
    std::mutex m_mutex;
    std::deque<Prompt::SMessage> m_waiting;
    // Set while boxes are shown; a box's own event loop must not start a second series.
    bool m_showing = false;
};

} // namespace Orsk::SoundLibrary

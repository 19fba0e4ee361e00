/*
 * Carries messages from any thread to the prompt: Notify queues them under the mutex, and
 * CallAfter lets the event loop run ShowWaiting, which empties the queue.
 */
#include "orsk/soundlibrary/promptnotifier.h"

#include "orsk/prompt/iprompt.h"

namespace Orsk::SoundLibrary {

void CPromptNotifier::Notify(const std::vector<Prompt::SMessage>& messages)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting.insert(m_waiting.end(), messages.begin(), messages.end());
    }
    CallAfter(&CPromptNotifier::ShowWaiting);
}

void CPromptNotifier::ShowWaiting()
{
    // A nested run can leave at once, since the outer loop will take its messages too.
    if (m_showing)
        return;
    m_showing = true;
    for (;;) {
        Prompt::SMessage message;
        {
            // Released before the box opens, so Notify does not block while the user reads.
            std::lock_guard lock(m_mutex);
            if (m_waiting.empty())
                break;
            message = m_waiting.front();
            m_waiting.pop_front();
        }
        m_prompt.ShowMessage(message);
    }
    m_showing = false;
}

} // namespace Orsk::SoundLibrary

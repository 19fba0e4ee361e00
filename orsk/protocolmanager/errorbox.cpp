/*
 * Shows an error message with just an OK button, or nothing when the text or title is empty.
 */
#include "orsk/protocolmanager/errorbox.h"

#include "orsk/prompt/iprompt.h"

namespace Orsk::ProtocolManager {

void ShowErrorBox(Prompt::IPrompt& prompt, const wxString& text, const wxString& title)
{
    if (text.empty() || title.empty())
        return;
    prompt.ShowMessage(Prompt::SMessage{text, title, Prompt::BUTTONS_OK, Prompt::ICON_ERROR});
}

} // namespace Orsk::ProtocolManager

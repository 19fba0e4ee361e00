/*
 * Fills a prompt message from the two strings and hands it to the caller's prompt, returning
 * before the prompt is touched when either is empty.
 */
#include "orsk/protocolmanager/notify/errorbox.h"

#include "orsk/prompt/iprompt.h"

namespace Orsk::ProtocolManager {

void ShowErrorBox(Prompt::IPrompt& prompt, const wxString& text, const wxString& title)
{
    if (text.empty() || title.empty())
        return;
    Prompt::SMessage message;
    message.text = text;
    message.caption = title;
    message.buttons = Prompt::BUTTONS_OK;
    message.icon = Prompt::ICON_ERROR;
    prompt.ShowMessage(message);
}

} // namespace Orsk::ProtocolManager

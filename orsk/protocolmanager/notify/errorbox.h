#pragma once

#include <wx/string.h>

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::ProtocolManager {

// The session's error box (error icon, OK), as the main window shows it through its
// prompt; nothing is shown unless both texts are non-empty.
void ShowErrorBox(Prompt::IPrompt& prompt, const wxString& text, const wxString& title);

} // namespace Orsk::ProtocolManager

#pragma once

#include <utility>
#include <vector>

#include <wx/string.h>

class wxDateTime;

namespace Orsk::FileManager {
class ICommandEx;
}
namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager::Feature {

// Writes the sound list of every listed partition into a folder, one HTML file each. A list
// is written under a temporary name and takes the place of an older one only when it is
// whole, so a failed or cancelled export never costs an older list. GUI thread only: the
// overwrite question is modal.
class CSoundListExport {
public:
    struct SOutcome {
        bool cancelled = false;
        std::vector<std::pair<wxString, wxString>> failures;  // path and reason, in order

        // The status-bar text the export ends with.
        wxString GetStatusText() const;
        // The error box's text; empty without failures.
        wxString GetErrorMessage() const;
    };

    CSoundListExport(ICommandEx& command, Prompt::IPrompt& prompt) : m_command(command), m_prompt(prompt) {}

    // Writes the lists dated day into folder, asking before a list of that name is
    // replaced (No leaves that one out, Cancel stops the export).
    SOutcome Write(const wxString& folder, const wxDateTime& day);

private:
    ICommandEx& m_command;
    Prompt::IPrompt& m_prompt;
};

} // namespace Orsk::FileManager::Feature

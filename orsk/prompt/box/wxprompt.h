#pragma once

#include "orsk/prompt/iprompt.h"

class wxWindow;

namespace Orsk::Prompt {

// The prompt of the running application: the toolkit's message box, file dialog and folder
// dialog, modal over the given parent window (none: over no window).
class CWxPrompt : public IPrompt {
public:
    explicit CWxPrompt(wxWindow* parent = nullptr) : m_parent(parent) {}

    void SetParent(wxWindow* parent) { m_parent = parent; }

    EAnswer ShowMessage(const SMessage& message) override;
    bool ChooseFiles(const SFileChoice& choice, wxArrayString& paths) override;
    bool ChooseFolder(const SFolderChoice& choice, wxString& path) override;
    int MeasureTextWidth(const wxString& text) override;

private:
    wxWindow* m_parent;
};

} // namespace Orsk::Prompt

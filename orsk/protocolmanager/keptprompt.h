#pragma once

#include "orsk/prompt/iprompt.h"

namespace Orsk::ProtocolManager {

class CKeepAlive;

// The session's questions (replace a file? unusual names?), asked directly of the window's
// prompt by the session and its file manager, each as a call the keep-alive covers: the
// instrument may go while the box is up, and the asking code, the file manager's included,
// goes on once it is answered.
class CKeptPrompt : public Prompt::IPrompt {
public:
    CKeptPrompt(Prompt::IPrompt& prompt, CKeepAlive& keepAlive) : m_prompt(prompt), m_keepAlive(keepAlive) {}

    Prompt::EAnswer ShowMessage(const Prompt::SMessage& message) override;
    bool ChooseFiles(const Prompt::SFileChoice& choice, wxArrayString& paths) override;
    bool ChooseFolder(const Prompt::SFolderChoice& choice, wxString& path) override;
    int MeasureTextWidth(const wxString& text) override { return m_prompt.MeasureTextWidth(text); }

private:
    Prompt::IPrompt& m_prompt;
    CKeepAlive& m_keepAlive;
};

} // namespace Orsk::ProtocolManager

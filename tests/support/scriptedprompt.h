#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/prompt/iprompt.h"

namespace Sorvel::Test {

// A prompt that answers from a script. Each Expect names the next question by its caption
// (message boxes) or title (choosers) and gives its answer. A question that was not
// expected, or expected under another caption, fails the test and is answered as if the
// user had closed it (Cancel where there is one); an answer the box does not offer fails
// the test too. Questions still expected when the prompt goes fail the test.
class CScriptedPrompt : public Orsk::Prompt::IPrompt {
public:
    CScriptedPrompt() = default;
    CScriptedPrompt(const CScriptedPrompt&) = delete;
    CScriptedPrompt& operator=(const CScriptedPrompt&) = delete;
    ~CScriptedPrompt() override;

    CScriptedPrompt& ExpectMessage(const wxString& caption, Orsk::Prompt::EAnswer answer);
    // No paths: the user cancels.
    CScriptedPrompt& ExpectFiles(const wxString& title, const wxArrayString& paths);
    // An empty path: the user cancels.
    CScriptedPrompt& ExpectFolder(const wxString& title, const wxString& path);

    // Every message box shown so far, in order, for checks of their texts.
    const std::vector<Orsk::Prompt::SMessage>& GetMessages() const { return m_messages; }
    // Every file and folder chooser shown so far, in order.
    const std::vector<Orsk::Prompt::SFileChoice>& GetFileChoices() const { return m_fileChoices; }
    const std::vector<Orsk::Prompt::SFolderChoice>& GetFolderChoices() const { return m_folderChoices; }
    bool IsDone() const { return m_script.empty(); }
    // Drops what is still expected: for a case that may or may not be asked it.
    void DropExpected() { m_script.clear(); }
    // Called with every message box while it is shown, before it is answered: what happens
    // meanwhile in the event loop a real box runs.
    std::function<void(const Orsk::Prompt::SMessage&)> m_onMessage;

    Orsk::Prompt::EAnswer ShowMessage(const Orsk::Prompt::SMessage& message) override;
    bool ChooseFiles(const Orsk::Prompt::SFileChoice& choice, wxArrayString& paths) override;
    bool ChooseFolder(const Orsk::Prompt::SFolderChoice& choice, wxString& path) override;

private:
    enum EKind { KIND_MESSAGE, KIND_FILES, KIND_FOLDER };
    struct SStep {
        EKind kind;
        wxString caption;
        Orsk::Prompt::EAnswer answer = Orsk::Prompt::ANSWER_CANCEL;
        wxArrayString paths;
    };

    // The next step when it is of that kind and caption; false (the test failed) otherwise.
    bool Take(EKind kind, const wxString& caption, const wxString& detail, SStep& step);

    std::deque<SStep> m_script;
    std::vector<Orsk::Prompt::SMessage> m_messages;
    std::vector<Orsk::Prompt::SFileChoice> m_fileChoices;
    std::vector<Orsk::Prompt::SFolderChoice> m_folderChoices;
};

} // namespace Sorvel::Test

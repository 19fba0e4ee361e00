/*
 * Answers prompts from a queue of expected steps. The Expect calls append to it; showing a box or
 * chooser records the request, then has Take match the front step by kind and caption and remove
 * it. A mismatch leaves the step in place, so the destructor reports it again unless a later
 * prompt takes it or the script is cleared.
 */
#include "tests/support/scriptedprompt.h"

#include <gtest/gtest.h>

namespace Sorvel::Test {

using namespace Orsk::Prompt;

namespace {

const char* KindName(int kind)
{
    // Indexed by EKind, so the order has to follow that enum.
    static const char* const kNames[] = {"message box", "file chooser", "folder chooser"};
    return kNames[kind];
}

} // namespace

CScriptedPrompt::~CScriptedPrompt()
{
    for (const SStep& step : m_script)
        ADD_FAILURE() << "Expected " << KindName(step.kind) << " \"" << step.caption
                      << "\" was never shown";
}

CScriptedPrompt& CScriptedPrompt::ExpectMessage(const wxString& caption, EAnswer answer)
{
    m_script.push_back({KIND_MESSAGE, caption, answer, {}});
    return *this;
}

CScriptedPrompt& CScriptedPrompt::ExpectFiles(const wxString& title, const wxArrayString& paths)
{
    // The answer is only a filler here; choosers go by the paths, and an empty list means
    // cancelled.
    m_script.push_back({KIND_FILES, title, ANSWER_CANCEL, paths});
    return *this;
}

CScriptedPrompt& CScriptedPrompt::ExpectFolder(const wxString& title, const wxString& path)
{
    wxArrayString paths;
    if (!path.empty())
        paths.Add(path);
    m_script.push_back({KIND_FOLDER, title, ANSWER_CANCEL, paths});
    return *this;
}

bool CScriptedPrompt::Take(EKind kind, const wxString& caption, const wxString& detail,
                           SStep& step)
{
    if (m_script.empty()) {
        ADD_FAILURE() << "Unexpected " << KindName(kind) << " \"" << caption << "\": " << detail;
        return false;
    }
    const SStep& next = m_script.front();
    if (next.kind != kind || next.caption != caption) {
        ADD_FAILURE() << "Expected " << KindName(next.kind) << " \"" << next.caption
                      << "\" but got " << KindName(kind) << " \"" << caption << "\": " << detail;
        return false;
    }
    // Copied before the pop, which destroys the element that next refers to.
    step = next;
    m_script.pop_front();
    return true;
}

EAnswer CScriptedPrompt::ShowMessage(const SMessage& message)
{
    m_messages.push_back(message);
    // Runs before the script is consulted, so the hook can still add the step that answers this
    // very box.
    if (m_onMessage)
        m_onMessage(message);
    SStep step;
    if (!Take(KIND_MESSAGE, message.caption, message.text, step))
        return message.DismissAnswer();
    // The step is already consumed, so an answer that is not offered is not reported again at
    // destruction.
    if (!message.Offers(step.answer)) {
        ADD_FAILURE() << "Message box \"" << message.caption << "\" does not offer the scripted "
                      << "answer " << static_cast<int>(step.answer);
        return message.DismissAnswer();
    }
    return step.answer;
}

bool CScriptedPrompt::ChooseFiles(const SFileChoice& choice, wxArrayString& paths)
{
    m_fileChoices.push_back(choice);
    SStep step;
    // Take runs first, so a scripted cancel also uses up its step; the caller's paths stay
    // untouched.
    if (!Take(KIND_FILES, choice.title, choice.folder, step) || step.paths.empty())
        return false;
    if (choice.mode != SFileChoice::CHOOSE_OPEN_MULTIPLE && step.paths.size() > 1) {
        ADD_FAILURE() << "File chooser \"" << choice.title << "\" takes one file";
        return false;
    }
    paths = step.paths;
    return true;
}

bool CScriptedPrompt::ChooseFolder(const SFolderChoice& choice, wxString& path)
{
    m_folderChoices.push_back(choice);
    SStep step;
    if (!Take(KIND_FOLDER, choice.title, choice.folder, step) || step.paths.empty())
        return false;
    // ExpectFolder stores at most one path, so the first is the whole answer.
    path = step.paths[0];
    return true;
}

} // namespace Sorvel::Test

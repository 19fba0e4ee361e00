#pragma once

#include "orsk/codec/encoderinfo.h"
#include "orsk/filemanager/feature/replace/ireplacedialogs.h"

class wxWindow;

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager::Feature {

// The replace feature's choices as the program's modal dialogs.
class CReplaceDialogs : public IReplaceDialogs {
public:
    // parent null: the application's top window. creator names this program in the sample
    // files a substitute converts.
    CReplaceDialogs(wxWindow* parent, Prompt::IPrompt& prompt, const Codec::SEncoderInfo& creator)
        : m_parent(parent), m_prompt(prompt), m_creator(creator)
    {
    }

    bool ChooseReplacement(ICommandEx& command, const SRequest& request, SSelection& selection) override;
    bool ChooseDependency(ICommandEx& command, const Protocol::FileTransfer::SFileLocation& program,
                          unsigned& row) override;
    void CancelChoice() override;

private:
    wxWindow* m_parent;
    Prompt::IPrompt& m_prompt;
    Codec::SEncoderInfo m_creator;
    wxWindow* m_open = nullptr;  // the dialog shown, while it is
};

} // namespace Orsk::FileManager::Feature

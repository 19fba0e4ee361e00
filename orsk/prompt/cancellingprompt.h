#pragma once

#include "orsk/prompt/iprompt.h"

namespace Orsk::Prompt {

// Stands in while nobody has given a prompt: every question is cancelled, or dismissed
// where the box has no Cancel, and every chooser is closed.
class CCancellingPrompt : public IPrompt {
public:
    EAnswer ShowMessage(const SMessage& message) override
    {
        return message.Offers(ANSWER_CANCEL) ? ANSWER_CANCEL : message.DismissAnswer();
    }
    bool ChooseFiles(const SFileChoice&, wxArrayString&) override { return false; }
    bool ChooseFolder(const SFolderChoice&, wxString&) override { return false; }

    static CCancellingPrompt& Get()
    {
        static CCancellingPrompt cancelling;
        return cancelling;
    }
};

} // namespace Orsk::Prompt

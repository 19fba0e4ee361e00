#pragma once

#include "orsk/codec/encoderinfo.h"
#include "orsk/filemanager/feature/bankdownload/ibankdownloaddialog.h"

class wxWindow;

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager::Feature {

// The bank download's choice as the program's modal dialog.
class CBankDownloadDialogs : public IBankDownloadDialog {
public:
    // parent null: the application's top window. creator names this program in the sample
    // files the dialog converts.
    CBankDownloadDialogs(wxWindow* parent, Prompt::IPrompt& prompt, const Codec::SEncoderInfo& creator)
        : m_parent(parent), m_prompt(prompt), m_creator(creator)
    {
    }

    bool ChooseBankDownload(ICommandEx& command, const CLocalFileCollection& files, const SRequest& request,
                            SAnswer& answer) override;

private:
    wxWindow* m_parent;
    Prompt::IPrompt& m_prompt;
    Codec::SEncoderInfo m_creator;
};

} // namespace Orsk::FileManager::Feature

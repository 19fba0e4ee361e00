#pragma once

#include <wx/string.h>

#include "orsk/filemanager/util/soundtransfer/itranscodehelper.h"
#include "orsk/filemanager/util/soundtransfer/transcodehelper.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Util {

// What the download dialogs that pick sample files share: they submit the files (or let the
// user browse for them), the samples the model takes only in a newer format are converted
// first, and the dialog gets the files once they are ready. While a conversion runs the
// dialog is busy and its controls are disabled; Cancel stops it. The window itself is the
// derived class's: this part needs no display.
class CDlgTranscodeBase : public ITranscodeHelper {
public:
    // partition: the index of the live partition the files go into.
    CDlgTranscodeBase(ICommandEx& command, int partition, Prompt::IPrompt& prompt, const Codec::SEncoderInfo& creator);
    ~CDlgTranscodeBase() override;

    // Converts what needs it (asking first), then OnFilesReady.
    void SubmitFiles(const CLocalFileCollection& files);
    // Lets the user choose files for the partition, then goes on as SubmitFiles.
    void BrowseFiles(bool multiple);
    // Stops a running conversion; it ends as cancelled, leaving no converted file.
    void CancelTranscode();
    bool IsBusy() const { return m_busy; }

    void OnTranscodeFinished(EResult result, CLocalFileCollection* files) override;
    void OnTranscodeMessage(const wxString& text) override;
    void OnTranscodeProgress(int percent) override;

protected:
    virtual void ShowStatus(const wxString& text) = 0;
    virtual void EnableControls(bool enable) = 0;
    virtual void OnFilesReady(CLocalFileCollection* files) = 0;

    ICommandEx& m_command;
    int m_partition;
    Prompt::IPrompt& m_prompt;

private:
    CTranscodeHelper m_transcoder;
    bool m_busy = false;
};

} // namespace Orsk::FileManager::Util

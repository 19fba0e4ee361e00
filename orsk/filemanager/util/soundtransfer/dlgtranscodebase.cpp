/*
 * Brings chosen files to the derived dialog, through a sample conversion where one is needed.
 * SubmitFiles hands them on at once or starts the transcoder and returns with the controls
 * disabled; OnTranscodeFinished later enables them and passes on the converted files or shows the
 * result text.
 */
#include "orsk/filemanager/util/soundtransfer/dlgtranscodebase.h"

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/soundtransfer/selectfilestodownload.h"

namespace Orsk::FileManager::Util {

CDlgTranscodeBase::CDlgTranscodeBase(ICommandEx& command, int partition, Prompt::IPrompt& prompt,
                                     const Codec::SEncoderInfo& creator)
    : m_command(command), m_partition(partition), m_prompt(prompt), m_transcoder(this, prompt, creator)
{
}

CDlgTranscodeBase::~CDlgTranscodeBase() = default;

void CDlgTranscodeBase::SubmitFiles(const CLocalFileCollection& files)
{
    // OnFilesReady takes a pointer to a collection it may change, so it gets a copy. The copy ends
    // with this call, so an override must not keep the pointer.
    CLocalFileCollection submitted = files;
    switch (m_transcoder.ConvertIfNeeded(files, false)) {
    case RESULT_NOT_NEEDED:
        OnFilesReady(&submitted);
        break;
    case RESULT_STARTED:
        m_busy = true;
        EnableControls(false);
        break;
    case RESULT_FAILED:
        OnTranscodeMessage(m_transcoder.GetResultText());
        break;
    // A declined conversion ends here: no files are handed on and the controls stay as they were.
    default:
        break;
    }
}

void CDlgTranscodeBase::BrowseFiles(bool multiple)
{
    CLocalFileCollection files;
    const Protocol::FileTransfer::SFileLocation target(m_partition, -1, -1);
    if (SelectFilesToDownload(m_command, m_prompt, target, files, false, multiple) == SELECT_OK)
        SubmitFiles(files);
}

void CDlgTranscodeBase::CancelTranscode() { m_transcoder.Cancel(); }

void CDlgTranscodeBase::OnTranscodeFinished(EResult result, CLocalFileCollection* files)
{
    // The busy state is cleared before OnFilesReady, so the derived class finds the dialog usable
    // again there.
    m_busy = false;
    EnableControls(true);
    if (result == RESULT_SUCCESS)
        OnFilesReady(files);
    else
        ShowStatus(m_transcoder.GetResultText());
}

void CDlgTranscodeBase::OnTranscodeMessage(const wxString& text) { ShowStatus(text); }

void CDlgTranscodeBase::OnTranscodeProgress(int percent)
{
    ShowStatus(wxString::Format("Converting samples... %d%%", percent));
}

} // namespace Orsk::FileManager::Util

/*
 * Passes file-layer events to the base class's listeners and mirrors them in the main window's
 * progress object. State changes and progress reach the listeners first, then the window. Both
 * failed states and unsuccessful partition updates store their text as the last error, which a
 * later reconnect state builds into its error box.
 */
#include "orsk/protocolmanager/notify/notifier.h"

#include "orsk/filemanager/queueprogress.h"
#include "orsk/progress/iprogress.h"
#include "orsk/progress/overallprogress.h"

namespace Orsk::ProtocolManager {

using FileManager::ICallback;

void CNotifier::OnStateChangedEx(int partition, EState state, EState otherState, const wxString& text)
{
    FileManager::CNotifier::OnStateChangedEx(partition, state, otherState, text);
    ShowState(state, text);
}

void CNotifier::OnStateChanged(int partition, EState state, const wxString& text)
{
    FileManager::CNotifier::OnStateChanged(partition, state, text);
    ShowState(state, text);
}

// An unrepaired failure's box carries the request to reconnect and the failure before it.
void CNotifier::ShowState(ICallback::EState state, const wxString& text)
{
    if (state == ICallback::STATE_FAILED) {
        m_lastError = text;
        m_progress->SetStatusText(text);
    } else if (state == ICallback::STATE_RECONNECT) {
        // With "Read failed" stored and "Please reconnect" as text, the box reads "Please
        // reconnect", a blank line, then "Error: Read failed". The joined text then stands as the
        // last error until another failure replaces it.
        m_lastError = wxString::Format("%s\n\nError: %s", text, m_lastError);
        m_progress->ShowError(m_lastError, "Error");
    }
}

Progress::EProgressAnswer CNotifier::OnProgress(int partition, FileManager::EFileOperation operation,
                                                const FileManager::SQueueProgress& progress)
{
    // Both answers are fetched before they are combined, so a listener's cancel does not keep the
    // window from getting this progress step.
    const Progress::EProgressAnswer listenersAnswer =
        FileManager::CNotifier::OnProgress(partition, operation, progress);
    const Progress::EProgressAnswer windowAnswer =
        m_progress->OnProgress(progress.Overall(Progress::OVERALL_FILE_OPERATION));
    return listenersAnswer == Progress::PROGRESS_CANCEL || windowAnswer == Progress::PROGRESS_CANCEL
               ? Progress::PROGRESS_CANCEL
               : Progress::PROGRESS_CONTINUE;
}

void CNotifier::OnPartitionUpdated(int partition, FileManager::EResultKind resultKind,
                                   const Protocol::FileTransfer::SPartitionInfo& info,
                                   const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                                   bool localUpdate)
{
    // Stored before the fan-out, so a listener's handler that reads the last error finds this
    // failure's text.
    if (resultKind != FileManager::RESULT_KIND_SUCCESS)
        m_lastError = text;
    FileManager::CNotifier::OnPartitionUpdated(partition, resultKind, info, files, text, localUpdate);
}

} // namespace Orsk::ProtocolManager

/*
 * Passes file-transfer notifications on to the base class and mirrors states and progress in a
 * progress window. A failure shows first as status text and waits in m_lastError; the error box
 * opens when a reconnect state arrives and ShowState joins the two texts. Cancel answers travel
 * the other way, from the base class and the window to the caller.
 */
#include "orsk/notify/notifyer.h"

#include "orsk/filemanager/queueprogress.h"
#include "orsk/progress/iprogress.h"
#include "orsk/progress/overallprogress.h"

namespace Orsk::ProtocolManager {

using FileManager::ICallback;

void CNotifyer::OnStateChangedEx(int partition, EState state, EState otherState, const wxString& text)
{
    FileManager::CNotifyer::OnStateChangedEx(partition, state, otherState, text);
    ShowState(state, text);
}

void CNotifyer::OnStateChanged(int partition, EState state, const wxString& text)
{
    FileManager::CNotifyer::OnStateChanged(partition, state, text);
    ShowState(state, text);
}

// An unrepaired failure's box carries the request to reconnect and the failure before it.
void CNotifyer::ShowState(ICallback::EState state, const wxString& text)
{
    if (state == ICallback::STATE_FAILED) {
        m_lastError = text;
        m_progress->SetStatusText(text);
    } else if (state == ICallback::STATE_RECONNECT) {
        // With "Timeout" stored and "Replug the cable" arriving, the box reads "Replug the cable",
        // a blank line, then "Error: Timeout".
        m_lastError = wxString::Format("%s\n\nError: %s", text, m_lastError);
        m_progress->ShowError(m_lastError, "Error");
    }
}

int CNotifyer::OnProgress(int partition, FileManager::EFileOperation operation,
                          const FileManager::SQueueProgress& progress)
{
    // The answer is kept rather than returned at once, so the window is updated even when a
    // listener cancels.
    const int listenersCancel = FileManager::CNotifyer::OnProgress(partition, operation, progress);
    Progress::SOverallProgress overall;
    overall.percent = progress.overallPercent;
    overall.rate = progress.rate;
    overall.estimateValid = progress.timeLeftValid;
    overall.secondsLeft = progress.secondsLeft;
    overall.operation = static_cast<int>(operation);
    const int windowCancel = m_progress->OnProgress(overall);
    // Any nonzero answer from the base class cancels, but from the window only 1 does.
    return listenersCancel != 0 || windowCancel == 1 ? 1 : 0;
}

void CNotifyer::OnPartitionUpdated(int partition, int resultKind, const Protocol::FileTransfer::SPartitionInfo& info,
                                   const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                                   bool localUpdate)
{
    if (resultKind != 0)
        m_lastError = text;
    FileManager::CNotifyer::OnPartitionUpdated(partition, resultKind, info, files, text, localUpdate);
}

} // namespace Orsk::ProtocolManager

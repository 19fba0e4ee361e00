/*
 * Turns transfer events into calls on the progress display, which may be absent. For a partition
 * counted in locations, m_held remembers that the display is on, so it is switched on once and
 * released by OnReady, OnFailed or OnDisconnected.
 */
#include "orsk/filemanager/view/fileview/pageprogress.h"

#include "orsk/filemanager/progressinfo.h"
#include "orsk/progress/iprogress.h"

namespace Orsk::FileManager::View {

void CPageProgress::SetStatus(const wxString& text)
{
    if (m_progress != nullptr)
        m_progress->SetStatusText(text);
}

void CPageProgress::SetProgressMode(bool on)
{
    if (m_progress != nullptr)
        m_progress->SetProgressMode(on);
}

void CPageProgress::OnTransferStarted(bool countsLocations)
{
    if (!countsLocations) {
        SetProgressMode(true);
    } else if (!m_held) {
        SetProgressMode(true);
        m_held = true;
    }
}

void CPageProgress::OnTransferEnded(bool countsLocations)
{
    if (!countsLocations)
        SetProgressMode(false);
}

void CPageProgress::OnOperationDone(const SProgressInfo& info, bool countsLocations)
{
    // A successful step up to OPERATION_END is not reported; a failed one goes on to the status
    // line.
    if (info.operation <= OPERATION_END && info.result == RESULT_KIND_SUCCESS)
        return;
    // Only the latest message is kept: three successes before OnReady show the third.
    if (countsLocations && info.result == RESULT_KIND_SUCCESS)
        m_pendingStatus = info.message;
    else
        SetStatus(info.message);
}

void CPageProgress::OnReady(bool countsLocations)
{
    if (!countsLocations || m_held) {
        SetProgressMode(false);
        m_held = false;
    }
    if (!m_pendingStatus.empty()) {
        SetStatus(m_pendingStatus);
        m_pendingStatus.clear();
    }
}

void CPageProgress::OnFailed(bool countsLocations)
{
    if (countsLocations && m_held) {
        SetProgressMode(false);
        m_held = false;
    }
}

void CPageProgress::OnDisconnected()
{
    // Unconditional, since a transfer counted in bytes turns the display on without setting
    // m_held.
    SetProgressMode(false);
    m_held = false;
}

} // namespace Orsk::FileManager::View

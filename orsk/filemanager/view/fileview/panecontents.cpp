/*
 * Keeps a pane's copy of its partition in step with the file layer's notifications and delays
 * selection until the instrument is ready. A successful listing replaces the copy and rebuilds the
 * pane, a change to one file patches the copy and its row, and a disconnect empties the files.
 * Locations written by finished operations gather in m_pendingSelection and are selected together
 * at the next STATE_READY; a connect or disconnect that comes first drops them.
 */
#include "orsk/filemanager/view/fileview/panecontents.h"

#include <wx/window.h>

#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/ipanehost.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/filemanager/view/fileview/panedrop.h"

namespace Orsk::FileManager::View {

CPaneContents::CPaneContents(IPaneHost& host, CPaneDrop& drop) : m_host(host), m_drop(drop) {}

void CPaneContents::OnStateChanged(int, EState state, const wxString&)
{
    if (state == STATE_READY) {
        m_drop.ReleaseUnpackFolders();
        if (m_pendingSelectionSet) {
            m_host.SelectLocations(m_pendingSelection);
            ClearPendingSelection();
        }
        m_host.GetList().Refresh();
    } else if (state == STATE_CONNECTED) {
        ClearPendingSelection();
    } else if (state == STATE_DISCONNECTED) {
        // m_info keeps its last value here, so after a disconnect it is m_connected that tells
        // whether it still describes a listed partition. Rebuild comes last, once files and counts
        // are already gone.
        m_connected = false;
        m_drop.ReleaseUnpackFolders();
        ClearPendingSelection();
        m_files.Clear();
        m_host.GetBanks().ForgetCounts();
        m_host.Rebuild();
    }
}

void CPaneContents::OnOperationStarted(int, EFileOperation, const wxString&) {}

// The row of the file on its way reads its percent from the report the progress bar reads
// too, when the bar reads it, so that the two never tell different stories.
Progress::EProgressAnswer CPaneContents::OnProgress(int partition, EFileOperation operation,
                                                    const SQueueProgress& progress)
{
    if (operation == OPERATION_DOWNLOAD && partition == m_host.GetPartitionIndex())
        m_host.GetList().ShowTransferPercent(progress.stepPercent);
    return Progress::PROGRESS_CONTINUE;
}

void CPaneContents::OnOperationDone(const SProgressInfo& info)
{
    m_drop.ReleaseUnpackFolders();
    if (info.result != RESULT_KIND_SUCCESS)
        return;
    switch (info.operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_SWAP:
    case OPERATION_MOVE:
    case OPERATION_RENAME:
    case OPERATION_COPY:
        QueueSelection(info.location);
        break;
    // A delete leaves nothing to select, so it is announced upward instead, and only by a pane
    // that is on screen.
    case OPERATION_DELETE:
        if (m_host.GetWindow().IsShown())
            m_host.SendUpward(EVT_LIBRARIAN_UPDATED, m_host.GetWindow().GetId());
        break;
    default:
        break;
    }
}

void CPaneContents::QueueSelection(const SFileLocation& location)
{
    // The bank is checked when the operation ends, not when the selection is made: a location
    // outside the shown bank is dropped for good.
    if (!m_host.GetBanks().GetSelection().ShowsBank(location.bank))
        return;
    m_pendingSelection.push_back(location);
    m_pendingSelectionSet = true;
}

void CPaneContents::ClearPendingSelection()
{
    m_pendingSelection.clear();
    m_pendingSelectionSet = false;
}

void CPaneContents::OnPartitionUpdated(int partition, EResultKind resultKind,
                                       const Protocol::FileTransfer::SPartitionInfo& info,
                                       const Protocol::FileTransfer::CFileMap& files, const wxString&, bool)
{
    if (partition != m_host.GetPartitionIndex())
        return;
    if (resultKind == RESULT_KIND_SUCCESS) {
        m_connected = true;
        m_info = info;
        m_files.AssignFrom(files);
        m_host.GetBanks().Update();
    } else {
        m_files.Clear();
    }
    m_host.Rebuild();
}

void CPaneContents::OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file)
{
    if (partition != m_host.GetPartitionIndex())
        return;
    // A file the copy does not hold is not added to it; the list is told of the change either way.
    if (Protocol::FileTransfer::CFile* kept = m_files.Find(file.GetFileLocation()))
        *kept = file;
    m_host.GetList().UpdateFile(file);
}

} // namespace Orsk::FileManager::View

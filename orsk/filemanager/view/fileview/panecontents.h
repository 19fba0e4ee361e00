#pragma once

#include <vector>

#include "orsk/filemanager/icallback.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::View {

class CPaneDrop;
class IPaneHost;

// A librarian pane's own copy of its partition (the description and the files, and whether a
// connected instrument's partition is listed), kept from the file layer's notifications;
// and the files an operation wrote, which the pane selects once the instrument is ready again.
// It does not listen to the partition itself: whoever holds the pane hands it the partition's
// notifications.
class CPaneContents : public ICallback {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    CPaneContents(IPaneHost& host, CPaneDrop& drop);

    const Protocol::FileTransfer::SPartitionInfo& GetInfo() const { return m_info; }
    const Protocol::FileTransfer::CFileMap& GetFiles() const { return m_files; }
    bool IsConnected() const { return m_connected; }

    bool HasPendingSelection() const { return m_pendingSelectionSet; }
    void ClearPendingSelection();
    // Selects the location once the instrument is ready again, when the bank shown holds it.
    void QueueSelection(const SFileLocation& location);

    void OnStateChanged(int partition, EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    Progress::EProgressAnswer OnProgress(int partition, EFileOperation operation,
                                         const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;
    void OnPartitionUpdated(int partition, EResultKind resultKind, const Protocol::FileTransfer::SPartitionInfo& info,
                            const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                            bool localUpdate) override;
    void OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file) override;

private:
    IPaneHost& m_host;
    CPaneDrop& m_drop;
    Protocol::FileTransfer::SPartitionInfo m_info;
    Protocol::FileTransfer::CFileMap m_files;
    bool m_connected = false;
    std::vector<SFileLocation> m_pendingSelection;
    bool m_pendingSelectionSet = false;
};

} // namespace Orsk::FileManager::View

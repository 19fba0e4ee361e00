#pragma once

#include <wx/string.h>

#include "orsk/filemanager/notifier.h"

namespace Orsk::Progress {
class IProgress;
}

namespace Orsk::ProtocolManager {

// The session's notifier: the per-partition fan-out, plus what the main window shows of
// it: a failure's text in the status bar, the error box of a failure the file manager
// could not repair, and the overall progress.
class CNotifier : public FileManager::CNotifier {
public:
    explicit CNotifier(Progress::IProgress* progress) : m_progress(progress) {}

    // The text of the latest failure, kept for the box of an unrepaired one.
    const wxString& GetLastError() const { return m_lastError; }

    void OnStateChangedEx(int partition, EState state, EState otherState, const wxString& text) override;
    void OnStateChanged(int partition, EState state, const wxString& text) override;
    // 1 when a listener or the main window asked to cancel.
    Progress::EProgressAnswer OnProgress(int partition, FileManager::EFileOperation operation,
                                         const FileManager::SQueueProgress& progress) override;
    void OnPartitionUpdated(int partition, FileManager::EResultKind resultKind,
                            const Protocol::FileTransfer::SPartitionInfo& info,
                            const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                            bool localUpdate) override;

private:
    void ShowState(EState state, const wxString& text);

    Progress::IProgress* m_progress;
    wxString m_lastError;
};

} // namespace Orsk::ProtocolManager

#pragma once

#include <wx/string.h>

#include "orsk/filemanager/icallback.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"

// A session listener for benchmarks: it keeps only the texts of failures, so that a run that
// failed is not timed as one that went through.
class CSilentCallback : public Orsk::FileManager::ICallback {
public:
    void OnStateChanged(int, EState state, const wxString& text) override
    {
        if (state == STATE_FAILED || state == STATE_RECONNECT)
            failure += text + " | ";
    }
    void OnOperationStarted(int, Orsk::FileManager::EFileOperation, const wxString&) override {}
    Orsk::Progress::EProgressAnswer OnProgress(int, Orsk::FileManager::EFileOperation,
                                               const Orsk::FileManager::SQueueProgress&) override
    {
        return Orsk::Progress::PROGRESS_CONTINUE;
    }
    void OnOperationDone(const Orsk::FileManager::SProgressInfo&) override {}
    void OnPartitionUpdated(int, Orsk::FileManager::EResultKind, const Orsk::Protocol::FileTransfer::SPartitionInfo&,
                            const Orsk::Protocol::FileTransfer::CFileMap&, const wxString&, bool) override
    {
    }
    void OnFileChanged(int, const Orsk::Protocol::FileTransfer::CFile&) override {}

    bool Failed() const { return !failure.empty(); }

    wxString failure;
};

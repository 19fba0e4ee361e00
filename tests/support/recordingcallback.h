#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"

namespace Sorvel::Test {

// A file-layer listener that keeps every notification, both as records and as one line of
// text each, so that a test can compare the whole conversation:
//   "StateChanged -2 1 Busy", "OperationStarted 0 2 Downloading A...",
//   "Progress 0 2 50%", "OperationDone 2 0 0/1/2 Download completed successfully.",
//   "PartitionUpdated 0 0 local Partition cache update: Download", "FileChanged 0 0/1/2 3 40%".
class CRecordingCallback : public Orsk::FileManager::ICallback {
public:
    struct SState {
        int partition;
        int state;
        wxString text;
    };
    struct SProgress {
        int partition;
        int operation;
        Orsk::FileManager::SQueueProgress progress;
    };

    void OnStateChangedEx(int partition, EState state, EState state2, const wxString& text) override;
    void OnStateChanged(int partition, EState state, const wxString& text) override;
    void OnOperationStarted(int partition, Orsk::FileManager::EFileOperation operation, const wxString& text) override;
    // Answers with the answer function when one is set, else with m_progressAnswer.
    Orsk::Progress::EProgressAnswer OnProgress(int partition, Orsk::FileManager::EFileOperation operation,
                                               const Orsk::FileManager::SQueueProgress& progress) override;
    void OnOperationDone(const Orsk::FileManager::SProgressInfo& info) override;
    void OnPartitionUpdated(int partition, Orsk::FileManager::EResultKind resultKind,
                            const Orsk::Protocol::FileTransfer::SPartitionInfo& info,
                            const Orsk::Protocol::FileTransfer::CFileMap& files, const wxString& text,
                            bool localUpdate) override;
    void OnFileChanged(int partition, const Orsk::Protocol::FileTransfer::CFile& file) override;
    void OnContentVersion(uint32_t version, uint32_t value1, uint32_t value2) override;

    // The lines since the last call.
    std::vector<std::string> TakeLog();
    // The lines of one kind of notification ("StateChanged", "Progress", ...), all of them.
    std::vector<std::string> Lines(const std::string& kind) const;

    std::vector<std::string> m_log;
    std::vector<SState> m_states;
    std::vector<SProgress> m_progress;
    std::vector<Orsk::FileManager::SProgressInfo> m_done;
    Orsk::Progress::EProgressAnswer m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
    std::function<Orsk::Progress::EProgressAnswer(int partition, int operation, const Orsk::FileManager::SQueueProgress&)>
        m_answer;
    // Called with every line as it is heard, from inside the notification.
    std::function<void(const std::string& line)> m_onLine;

private:
    void Note(const std::string& line)
    {
        m_log.push_back(line);
        if (m_onLine)
            m_onLine(line);
    }

    size_t m_taken = 0;
};

} // namespace Sorvel::Test

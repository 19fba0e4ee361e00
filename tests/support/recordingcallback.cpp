/*
 * Turns each notification of the file layer into one line of text, and keeps some of them as
 * structured records too. Every handler ends its line in Note, which appends it to the shared log
 * and hands it to the listener's line hook at once. Tests then read the log either piecewise,
 * through a cursor that moves on with each read, or filtered by the kind of notification that
 * starts the line. Enumerations appear in the lines as their numbers.
 */
#include "tests/support/recordingcallback.h"

#include <cmath>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"

namespace Sorvel::Test {

namespace {

std::string Where(const Orsk::Protocol::FileTransfer::SFileLocation& location)
{
    return std::to_string(location.partition) + "/" + std::to_string(location.bank) + "/" +
           std::to_string(location.location);
}

std::string Text(const wxString& text) { return text.ToStdString(); }

} // namespace

void CRecordingCallback::OnStateChangedEx(int partition, EState state, EState state2, const wxString& text)
{
    // Only the text line is kept here; m_states receives nothing from this notification.
    Note("StateChangedEx " + std::to_string(partition) + " " + std::to_string(state) + " " + std::to_string(state2) +
         " " + Text(text));
}

void CRecordingCallback::OnStateChanged(int partition, EState state, const wxString& text)
{
    // The record goes in before the line is noted, so that an m_onLine hook already finds it in
    // m_states. The progress and done handlers keep the same order.
    m_states.push_back({partition, state, text});
    Note("StateChanged " + std::to_string(partition) + " " + std::to_string(state) + " " + Text(text));
}

void CRecordingCallback::OnOperationStarted(int partition, Orsk::FileManager::EFileOperation operation,
                                            const wxString& text)
{
    Note("OperationStarted " + std::to_string(partition) + " " + std::to_string(operation) + " " + Text(text));
}

Orsk::Progress::EProgressAnswer CRecordingCallback::OnProgress(int partition, Orsk::FileManager::EFileOperation operation,
                                                               const Orsk::FileManager::SQueueProgress& progress)
{
    m_progress.push_back({partition, operation, progress});
    // The percentage is rounded down, so 99.9 reads as 99% and 100% appears only once it is
    // reached.
    Note("Progress " + std::to_string(partition) + " " + std::to_string(operation) + " " +
         std::to_string(static_cast<int>(std::floor(progress.overallPercent))) + "%");
    // The answer is chosen after the line was noted, so a hook that sets m_progressAnswer or
    // m_answer still affects this very call.
    return m_answer ? m_answer(partition, operation, progress) : m_progressAnswer;
}

void CRecordingCallback::OnOperationDone(const Orsk::FileManager::SProgressInfo& info)
{
    m_done.push_back(info);
    std::string line = "OperationDone " + std::to_string(info.operation) + " " + std::to_string(info.result) + " " +
                       Where(info.location) + " " + Text(info.message);
    // The detail is added in brackets only when there is one, so lines without it end with the
    // message.
    if (!info.detail.empty())
        line += " [" + Text(info.detail) + "]";
    Note(line);
}

void CRecordingCallback::OnPartitionUpdated(int partition, Orsk::FileManager::EResultKind resultKind,
                                            const Orsk::Protocol::FileTransfer::SPartitionInfo&,
                                            const Orsk::Protocol::FileTransfer::CFileMap& files, const wxString& text,
                                            bool localUpdate)
{
    // The line carries the origin, then the number of files in the map, then the text; the
    // partition info is left out.
    Note("PartitionUpdated " + std::to_string(partition) + " " + std::to_string(resultKind) + " " +
         (localUpdate ? "local" : "instrument") + " " + std::to_string(files.Size()) + " " + Text(text));
}

void CRecordingCallback::OnFileChanged(int partition, const Orsk::Protocol::FileTransfer::CFile& file)
{
    Note("FileChanged " + std::to_string(partition) + " " + Where(file.GetFileLocation()) + " " +
         std::to_string(file.GetTransferFlag()) + " " + std::to_string(file.GetProgress()) + "%");
}

void CRecordingCallback::OnContentVersion(uint32_t version, uint32_t value1, uint32_t value2)
{
    Note("ContentVersion " + std::to_string(version) + " " + std::to_string(value1) + " " + std::to_string(value2));
}

std::vector<std::string> CRecordingCallback::TakeLog()
{
    // m_taken counts the lines already handed out: with five lines logged and m_taken at 3, the
    // last two are returned and m_taken becomes 5. This relies on m_log never getting shorter
    // between calls.
    std::vector<std::string> lines(m_log.begin() + static_cast<std::ptrdiff_t>(m_taken), m_log.end());
    m_taken = m_log.size();
    return lines;
}

std::vector<std::string> CRecordingCallback::Lines(const std::string& kind) const
{
    std::vector<std::string> lines;
    // The space after the kind keeps "StateChanged" from also matching "StateChangedEx" lines. The
    // whole log is searched, whatever TakeLog has handed out, and m_taken stays as it is.
    for (const std::string& line : m_log)
        if (line.rfind(kind + " ", 0) == 0)
            lines.push_back(line);
    return lines;
}

} // namespace Sorvel::Test

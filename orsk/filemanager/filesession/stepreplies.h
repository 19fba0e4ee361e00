/*
 * Ties a file-transfer client that answers later to a queue that runs one step at a time.
 * CStepRunner sends a request and sets its state to name the awaited reply; the reply arrives in
 * one of these callbacks, and its outcome takes the runner on to the next queued step or into
 * recovery. The partitions, the runner and the uploads are held by reference, so all three must
 * outlive this object. The hook and the clock are supplied after construction.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/queue/state.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Orsk::FileManager {

class CLivePartitions;
class CStepRunner;
class CUploadFiles;
class ISessionReplyHook;

// The file-transfer client's callbacks: each completes the step whose state it matches and
// is ignored in any other state; the session's own replies (reset, partition list, content
// version) and the instrument's change notices go to the session's hook.
class CStepReplies : public Protocol::FileTransfer::IFileTransfer {
public:
    using CFile = Protocol::FileTransfer::CFile;
    using CFileMap = Protocol::FileTransfer::CFileMap;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using SPartitionInfo = Protocol::FileTransfer::SPartitionInfo;
    using SDepSpec = Tavik::Protocol::FileTransfer::SDepSpec;
    // Milliseconds of a steady clock.
    using Clock = std::function<int64_t()>;

    CStepReplies(CLivePartitions& partitions, CStepRunner& runner, CUploadFiles& uploads);

    void SetHook(ISessionReplyHook* hook) { m_hook = hook; }
    // A download's file progress is shown at most once a second by this clock.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    void OnDownloadStarted() override;
    EProgressAnswer OnDownloadProgress(double percent, double rate) override;
    void OnFileCreated(const SFileLocation& requested, const SFileLocation& actual) override;
    // On failure CStepRunner::Recover remembers the partly written file only while the runner's
    // state is still STATE_DOWNLOAD; clearing the state earlier would leave the broken file
    // unnoted for a later session's cleanup.
    void OnDownloadCompleted(EStatus status, const SFileLocation& location, double rate, const wxString& text) override;
    void OnUploadStarted() override;
    EProgressAnswer OnUploadProgress(double percent, double rate) override;
    void OnUploadCompleted(EStatus status, const SFileLocation& location, double rate, const wxString& text) override;
    void OnDeleteStarted() override;
    void OnDeleteCompleted(EStatus status, const wxString& text) override;
    void OnConvertStarted() override;
    void OnConvertCompleted(EStatus status, const SFileLocation& location, const wxString& text) override;
    void OnEraseStarted() override;
    EProgressAnswer OnEraseProgress(double percent, double rate) override;
    // The runner's recovery treats STATE_ERASE and STATE_FORMAT alike: after a failure in either,
    // an erase may still be running and has to be waited out.
    void OnEraseCompleted(EStatus status, uint32_t total, uint32_t done, double rate, const wxString& text) override;
    void OnResetSent(EStatus status, const wxString& text) override;
    void OnContentVersion(uint32_t version) override;
    void OnBeginSent(EStatus status, int partition, const wxString& text) override;
    void OnEndSent(EStatus status, int partition, const wxString& text) override;
    void OnMoveCompleted(EStatus status, const SFileLocation& destination, const wxString& text) override;
    void OnRenameCompleted(EStatus status, const SFileLocation& location, const wxString& text) override;
    void OnSwapCompleted(EStatus status, const wxString& text) override;
    void OnCopyCompleted(EStatus status, const SFileLocation& destination, const wxString& text) override;
    void OnPartitionListCompleted(EStatus status, const SPartitionInfo* partitions, uint32_t count,
                                  const wxString& text) override;
    // A listing must be handled while the bracket's end is still queued, because
    // CStepRunner::RemoveCutDownload inserts its delete and a second reading before that end.
    void OnPartitionState(EStatus status, const CFileMap& files, const SPartitionInfo& partition,
                          const wxString& text) override;
    void OnPartitionState(EStatus status, const SPartitionInfo& partition, const wxString& text) override;
    void OnFileInfoCompleted(EFileInfo result, const CFile& file, const wxString& text) override;
    void OnGetDependency(EStatus status, const SFileLocation& location, const std::vector<SDepSpec>& dependencies,
                         const wxString& text) override;
    void OnSetDependency(EStatus status, const SFileLocation& location, const wxString& text) override;
    // CStepRunner::ProtocolError shows the text and keeps the detail for the user, then recovers;
    // during a recovery queue it reports neither and goes straight to the next attempt.
    void OnProtocolError(const wxString& text, const wxString& detail) override;
    void OnDeviceGone() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnInvalidateEnable(EStatus status, int partition) override;
    void OnInvalidatePartition(int partition) override;
    void OnInvalidateBank(int partition, int bank) override;
    void OnInvalidateFile(int partition, int bank, int location) override;
    void OnSetFocusCompleted(EStatus status, const wxString& text) override;
    void OnSetCategoryCompleted(EStatus status, const wxString& text) override;
    void OnGetFocusCompleted(EStatus status, const SFileLocation& location, const wxString& text) override;

private:
    // The instrument counts the brackets open on a partition; so does its live picture.
    void OnBracketSent(Queue::EState state, EFileOperation operation, int32_t change, EStatus status,
                       const wxString& text);

    CLivePartitions& m_partitions;
    CStepRunner& m_runner;
    CUploadFiles& m_uploads;
    // Not owned, and null until SetHook is called.
    ISessionReplyHook* m_hook = nullptr;
    // Empty until SetClock is called; invoking an empty std::function throws
    // std::bad_function_call.
    Clock m_clock;
    // In the clock's milliseconds; -1 lies outside the values of a clock that counts up from zero.
    // With the one-second limit, progress shown at 5000 is next due at 6000.
    int64_t m_lastFileProgress = -1;
};

} // namespace Orsk::FileManager

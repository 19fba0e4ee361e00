#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/clientendpoint.h"
#include "orsk/protocol/filetransfer/downloadrun.h"
#include "orsk/protocol/filetransfer/eraserun.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"
#include "orsk/protocol/filetransfer/listing.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/protocol/filetransfer/uploadrun.h"

namespace Orsk::Stream {
class IInput;
class IOutput;
}

namespace Orsk::Protocol::FileTransfer {

class CFile;

// The client side of the file-transfer protocol. It keeps at most one request outstanding
// (the endpoint's state says which); every outcome reaches the listener as one callback.
// After a failure (a failure status, a malformed reply, a time-out) the client refuses
// requests until ResetState.
//
// Multi-step requests (the partition list, a file list, transfers, erases) run as one
// request for the caller: they stay busy until their completion callback.
//
// Runs on the GUI thread. The listener may delete the client inside any completion, error
// or connection callback: nothing here touches the client after calling the listener. The
// started, progress and OnFileCreated callbacks are followed by more work; the listener
// answers a progress callback with PROGRESS_CANCEL to cancel, never by deleting the client.
class CFileTransfer : public IFileTransferClient {
public:
    using EState = CClientEndpoint::EState;
    using enum CClientEndpoint::EState;
    using CClock = CClientEndpoint::CClock;

    CFileTransfer(Tavik::Port::CPortBase* port, IFileTransfer* listener);
    ~CFileTransfer() override;

    ERequestResult Reset() override;
    ERequestResult QueryContentVersion() override;
    // Opens a partition (0 to 31) for the requests that follow.
    ERequestResult Begin(int partition) override;
    // Closes the partition opened by Begin.
    ERequestResult End(int partition) override;
    ERequestResult InvalidateEnable(int partition, bool enable) override;

    // The partitions with their banks: OnPartitionListCompleted.
    ERequestResult QueryPartitionList() override;
    // The usage of the open partition: OnPartitionState without files.
    ERequestResult QueryPartitionState(int partition) override;
    // The usage and every file of the open partition: OnPartitionState with the file map.
    ERequestResult QueryPartitionStateAndFileList(int partition) override;
    // One file of the open partition: OnFileInfoCompleted.
    ERequestResult GetFileInfo(const SFileLocation& location) override;
    ERequestResult GetDependency(const SFileLocation& location) override;

    // Writes file (partition, bank, location, name, size, type, time, category) into the
    // instrument from input, which delivers exactly the file's size from where it stands.
    // The stream must outlive the download; the client only reads it.
    ERequestResult Download(const CFile& file, Stream::IInput& input) override;
    // Reads the file at location into output and its metadata into target; both must
    // outlive the upload. The client only writes the stream; closing it is the caller's.
    ERequestResult Upload(const SFileLocation& location, CFile& target, Stream::IOutput& output) override;

    // A clean: erases a number of blocks of deleted space of the open partition.
    ERequestResult EraseBlock(int partition, uint32_t blocks) override;
    // A format: erases the whole open partition.
    ERequestResult EraseAll(int partition) override;
    ERequestResult AwaitErase(int partition) override;

    // The single-step file operations; the second location of Copy, Move and Swap names a
    // bank and location of the open partition as well.
    ERequestResult Delete(const SFileLocation& location) override;
    ERequestResult Copy(const SFileLocation& source, const SFileLocation& destination) override;
    ERequestResult Move(const SFileLocation& source, const SFileLocation& destination) override;
    ERequestResult Swap(const SFileLocation& first, const SFileLocation& second) override;
    ERequestResult Rename(const SFileLocation& location, const wxString& name) override;
    ERequestResult Convert(const SFileLocation& location) override;
    // At most eight entries (what the message holds); more are refused with RESULT_ERROR.
    ERequestResult SetDependency(const SFileLocation& location, const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies) override;
    ERequestResult SetFocus(const SFileLocation& location) override;
    ERequestResult GetFocus(int partition) override;
    ERequestResult SetCategory(const SFileLocation& location, int category) override;

    // Accepts requests again after a failure, dropping what an interrupted request left;
    // a disconnected client stays disconnected.
    void ResetState() override { m_endpoint.ResetState(); }
    int32_t GetProtocolVersion() const override { return m_endpoint.GetVersion(); }
    void SetProtocolVersion(int32_t version) override { m_endpoint.SetVersion(version); }
    bool IsConnected() const override { return m_endpoint.GetState() != STATE_DISCONNECTED; }

    // The end the port talks to: replies, send completions and the timers arrive there.
    CClientEndpoint& Endpoint() { return m_endpoint; }
    EState GetState() const { return m_endpoint.GetState(); }
    int GetCurrentPartition() const override { return m_endpoint.Partitions().Current(); }
    uint32_t GetMaxBlockSize() const { return m_endpoint.GetMaxBlockSize(); }
    // What the last partition list said of a partition (0 to 31).
    const SPartitionInfo& GetPartitionInfo(int partition) const { return m_endpoint.Partitions().Get(partition); }
    // Whether a transfer or erase record is held (none once its completion was reported).
    bool HasRunningRecord() const;
    // Whether a frame failed its checks while a reply was owed, and the client now waits
    // for that reply or its time-out.
    bool HasBrokenFrame() const { return m_endpoint.HasBrokenFrame(); }
    void SetClock(CClock clock) { m_endpoint.SetClock(std::move(clock)); }

private:
    ERequestResult Admit() const;
    ERequestResult Admit(int partition) const;
    // As Admit(partition), and the partition must be open: the requests that read its record.
    ERequestResult AdmitOpen(int partition) const;
    // Every new transfer or erase starts after the stale records of earlier ones are
    // dropped, so that none can steer a later cancel or completion.
    void DropRecords();

    CClientEndpoint m_endpoint;
    IFileTransfer& m_listener;
    CListing m_listing;
    CDownloadRun m_download;
    CUploadRun m_upload;
    CEraseRun m_erase;
};

} // namespace Orsk::Protocol::FileTransfer

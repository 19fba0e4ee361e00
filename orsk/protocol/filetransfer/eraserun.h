#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filetransferrecords.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/irequesthost.h"
#include "tavik/protocol/filetransfer/partitionmessages.h"

namespace Orsk::Protocol::FileTransfer {

// The erases of deleted space (a clean) and of a whole partition (a format). Both run for
// long on the instrument; the run polls their status every 750 ms and lets the listener
// cancel.
class CEraseRun {
public:
    using ERequestResult = IFileTransferClient::ERequestResult;

    CEraseRun(IRequestHost& endpoint, IFileTransfer& listener) : m_endpoint(endpoint), m_listener(listener) {}

    // Once admitted: a clean of a number of blocks of the open partition, or a format of it.
    ERequestResult EraseBlock(uint32_t blocks);
    ERequestResult EraseAll();
    // Polls the erase the instrument may still run until it has ended.
    ERequestResult Await();

    void OnReply(Tavik::Protocol::FileTransfer::CAckEraseBlock& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CAckEraseAll& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CRpyEraseStatus& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CAckEraseCancel& reply);
    // The poll timer went off.
    void OnPollTimer();

    // Whether a record is held (none once the completion was reported).
    bool IsRunning() const { return m_record != nullptr; }
    void Drop() { m_record.reset(); }

private:
    ERequestResult Start(bool wholePartition, Tavik::Protocol::FileTransfer::CFileTransferMsg& request,
                         IRequestHost::EState state);
    void SchedulePoll();
    void SendPoll();
    void Cancel();
    void Finish(IFileTransfer::EStatus status, uint32_t total, uint32_t done, const wxString& text);

    IRequestHost& m_endpoint;
    IFileTransfer& m_listener;
    std::unique_ptr<CErase> m_record;
};

} // namespace Orsk::Protocol::FileTransfer

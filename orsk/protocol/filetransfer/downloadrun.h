#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filetransferrecords.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/irequesthost.h"
#include "tavik/protocol/filetransfer/filemessages.h"
#include "tavik/protocol/filetransfer/transfermessages.h"

namespace Orsk::Protocol::FileTransfer {

// A download: create the file, send its blocks back to back as fast as the port takes
// them, wait for the instrument's one acknowledgement, close. A cancelled or failed
// download closes and deletes the partial file, so nothing half-written stays behind.
class CDownloadRun {
public:
    using ERequestResult = IFileTransferClient::ERequestResult;

    CDownloadRun(IRequestHost& endpoint, IFileTransfer& listener) : m_endpoint(endpoint), m_listener(listener) {}

    // Once admitted, in blocks of blockSize: file's record is read now, input until the end.
    ERequestResult Start(const CFile& file, Stream::IInput& input, uint32_t blockSize);

    void OnReply(Tavik::Protocol::FileTransfer::CAckFileCreate& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CAckFileWrite& reply);
    // The port finished sending a frame: after the last block written, the next one goes.
    void OnSendComplete(uint32_t sequence);
    // The replies to the close and the delete, already taken by the endpoint.
    void OnClosed(const Tavik::Protocol::FileTransfer::CAckFileClose& reply);
    void OnDeleted(const Tavik::Protocol::FileTransfer::CAckFileDelete& reply);

    // Whether a record is held (none once the completion was reported).
    bool IsRunning() const { return m_record != nullptr; }
    void Drop();

private:
    void SendNextWrite();
    void CloseAfterWriteFailure(const wxString& text);
    void SendClose(IRequestHost::EState state);
    void SendDelete(IRequestHost::EState state);
    template <class TRequest>
    void SendAboutFile(IRequestHost::EState state, IRequestHost::EState afterWriteError);
    void Finish(IFileTransfer::EStatus status, const wxString& text);

    IRequestHost& m_endpoint;
    IFileTransfer& m_listener;
    std::unique_ptr<CDownload> m_record;
    std::vector<uint8_t> m_block;
    uint32_t m_blockSize = 0;
    int32_t m_lastWriteSequence = -1;
    // Failure text of the writing, reported once the partial file is closed and deleted.
    wxString m_writeError;
};

} // namespace Orsk::Protocol::FileTransfer

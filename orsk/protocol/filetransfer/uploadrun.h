#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filetransferrecords.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/irequesthost.h"
#include "tavik/protocol/filetransfer/filemessages.h"
#include "tavik/protocol/filetransfer/transfermessages.h"

namespace Orsk::Protocol::FileTransfer {

// An upload: the file's information, open, one read request at a time until the whole
// file has arrived, close.
class CUploadRun {
public:
    using ERequestResult = IFileTransferClient::ERequestResult;

    CUploadRun(IRequestHost& endpoint, IFileTransfer& listener) : m_endpoint(endpoint), m_listener(listener) {}

    // Once admitted, in blocks of blockSize: target and output must outlive the upload.
    ERequestResult Start(const SFileLocation& location, CFile& target, Stream::IOutput& output, uint32_t blockSize);

    // The file's information, already taken by the endpoint.
    void OnInfo(const Tavik::Protocol::FileTransfer::CRpyFileInfo& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CAckFileOpen& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CAckFileRead& reply);
    // The reply to the close, already taken by the endpoint.
    void OnClosed(const Tavik::Protocol::FileTransfer::CAckFileClose& reply);

    // Whether a record is held (none once the completion was reported).
    bool IsRunning() const { return m_record != nullptr; }
    void Drop() { m_record.reset(); }

private:
    void SendNextRead();
    void SendClose(IRequestHost::EState state);
    void Finish(IFileTransfer::EStatus status, const wxString& text);

    IRequestHost& m_endpoint;
    IFileTransfer& m_listener;
    std::unique_ptr<CUpload> m_record;
    uint32_t m_blockSize = 0;
};

} // namespace Orsk::Protocol::FileTransfer

#pragma once

#include <cstdint>
#include <optional>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/irequesthost.h"
#include "orsk/protocol/filetransfer/runs.h"
#include "tavik/protocol/filetransfer/replyhandler.h"

namespace Orsk::Protocol::FileTransfer {

// The client's replies and the instrument's change notices. A reply is taken only when the
// request host expects it; the single-step acknowledgements are answered here, the rest go
// to the run of their request (the listing, a transfer, an erase). The listener may delete
// the client inside any of its calls: nothing here is touched after calling it.
class CClientReplies : public Tavik::Protocol::FileTransfer::CReplyHandler {
public:
    CClientReplies(IRequestHost& host, IFileTransfer& listener) : m_host(host), m_listener(listener) {}

    void Attach(const SRuns& runs) { m_runs = runs; }

    void OnMessage(Tavik::Protocol::FileTransfer::CInvalidateFile& notice) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CInvalidateBank& notice) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CInvalidatePart& notice) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckReset& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyContentVersion& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckBegin& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEnd& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckInvalidateEnable& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyPartList& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyBankList& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyPartState& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileIterate& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileGetDependency& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileInfo& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileCreate& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileWrite& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileOpen& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileRead& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileClose& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEraseBlock& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEraseAll& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyEraseStatus& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEraseCancel& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileDelete& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileCopy& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileMove& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSwap& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileRename& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileConvert& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSetDependency& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSetFocus& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileGetFocus& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSetCategory& reply) override;

private:
    // How a single-step acknowledgement ended, as the listener is told.
    struct SEnded {
        IFileTransfer::EStatus status;
        wxString text;
    };
    // Leaves the state the acknowledgement's status calls for; failure says what the
    // instrument could not do.
    SEnded Conclude(int32_t status, const char* failure);
    // The same for a reply the host expects; nothing for any other, which is dropped.
    template <class TReply>
    std::optional<SEnded> ConcludeExpected(const TReply& reply, const char* failure);

    IRequestHost& m_host;
    IFileTransfer& m_listener;
    SRuns m_runs;
};

} // namespace Orsk::Protocol::FileTransfer

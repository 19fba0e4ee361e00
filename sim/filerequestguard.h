#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tavik/protocol/filetransfer/filetransferbase.h"

namespace Sim {

// The instrument's end of the file-transfer protocol as far as the computer can misuse it:
// it takes only frames in the instrument's version with a code the protocol has, records
// every misuse as a line of text (a frame of another version or an unknown code, a message
// only an instrument sends, a request shorter than its fields or with bytes after them) and
// answers a request too short to read with the size error in the reply it expects. What is
// left, a request that can be read, goes to Serve.
class CFileRequestGuard : public Tavik::Protocol::FileTransfer::CFileTransferBase,
                          public Tavik::Protocol::FileTransfer::CRequestHandler,
                          public Tavik::Protocol::FileTransfer::CReplyHandler {
public:
    CFileRequestGuard(Tavik::Port::CPortBase* port, int32_t version, uint32_t maxMessageSize,
                      std::vector<std::string>& violations);

    void Dispatch(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header) final;
    void OnMalformedMessage(int32_t code) override;

    // What only an instrument sends never comes from the computer.
    void OnMessage(Tavik::Protocol::FileTransfer::CInvalidateFile& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CInvalidateBank& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CInvalidatePart& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyContentVersion& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileConvert& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSetDependency& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSetCategory& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileGetFocus& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSetFocus& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileGetDependency& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckInvalidateEnable& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckReset& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEraseCancel& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyEraseStatus& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEraseAll& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEraseBlock& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileInfo& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileIterate& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileRename& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSwap& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileMove& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileCopy& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileDelete& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileRead& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileWrite& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileClose& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileOpen& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileCreate& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyPartState& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEnd& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CAckBegin& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyBankList& message) override { Unexpected(message); }
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyPartList& message) override { Unexpected(message); }

protected:
    // The guard handles both: what it serves, and what only an instrument sends.
    Tavik::Protocol::FileTransfer::CRequestHandler& Requests() override { return *this; }
    Tavik::Protocol::FileTransfer::CReplyHandler& Replies() override { return *this; }
    // A frame of the instrument's version and a known code, the request at hand until it
    // returns.
    virtual void Serve(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header) = 0;
    void Violation(const std::string& text);
    // Whether the request at hand was followed by bytes its fields do not take; recorded.
    bool HasBytesAfterFields(const Tavik::Protocol::FileTransfer::CFileTransferMsg& request);
    void Reply(Tavik::Port::CMsgBase& reply);
    // The largest frame the instrument sends.
    uint32_t MaxMessageSize() const { return static_cast<uint32_t>(m_transmit.size()); }

private:
    void Unexpected(const Tavik::Protocol::FileTransfer::CFileTransferMsg& message);

    std::vector<std::string>& m_violations;
    std::vector<uint8_t> m_transmit;
    // The request being handled: its reader and where its frame ends, in bits.
    Tavik::CBitStreamI* m_request = nullptr;
    uint32_t m_requestEnd = 0;
};

} // namespace Sim

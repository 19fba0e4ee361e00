#include "sim/filerequestguard.h"

#include "sim/sendmessage.h"
#include "tavik/bitstreami.h"
#include "tavik/port/msgheader.h"

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

CFileRequestGuard::CFileRequestGuard(Tavik::Port::CPortBase* port, int32_t version, uint32_t maxMessageSize,
                                     std::vector<std::string>& violations)
    : CFileTransferBase(port), m_violations(violations), m_transmit(maxMessageSize)
{
    SetVersion(version);
}

void CFileRequestGuard::Dispatch(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header)
{
    // The computer speaks the instrument's version once it has read the protocol list; a
    // frame in any other layout would be misread, so it is not answered.
    if (header.protocolVersion != GetVersion()) {
        Violation("file-transfer frame of version " + std::to_string(header.protocolVersion) + " for an instrument of version " +
                  std::to_string(GetVersion()));
        return;
    }
    // A code the protocol does not have: the instrument cannot tell which reply it wants.
    if (header.messageCode < 0 || header.messageCode >= kCodeCount) {
        Violation("file-transfer message code " + std::to_string(header.messageCode) + " is unknown");
        return;
    }
    m_request = &stream;
    m_requestEnd = static_cast<uint32_t>(header.payloadLength + 18) * 8;
    Serve(stream, header);
    m_request = nullptr;
}

void CFileRequestGuard::Reply(Tavik::Port::CMsgBase& reply) { SendMessage(*this, reply, m_transmit); }

void CFileRequestGuard::Violation(const std::string& text) { m_violations.push_back(text); }

void CFileRequestGuard::Unexpected(const CFileTransferMsg& message)
{
    Violation("file-transfer message " + std::to_string(message.GetCode()) + " is not sent to an instrument");
}

bool CFileRequestGuard::HasBytesAfterFields(const CFileTransferMsg& request)
{
    if (!m_request || m_request->GetBitPos() == m_requestEnd)
        return false;
    Violation("file-transfer request " + std::to_string(request.GetCode()) + " has bytes after its fields");
    return true;
}

// A request too short for its fields: the instrument cannot read it and says so in the
// reply the request expects.
void CFileRequestGuard::OnMalformedMessage(int32_t code)
{
    Violation("file-transfer request " + std::to_string(code) + " is shorter than its fields");
    auto refuse = [this](auto reply) {
        reply.m_status = STATUS_USB_SIZE_ERROR;
        Reply(reply);
    };
    switch (code) {
    case CODE_QRY_BANK_LIST: refuse(CRpyBankList(this)); break;
    case CODE_REQ_BEGIN: refuse(CAckBegin(this)); break;
    case CODE_QRY_PART_STATE: refuse(CRpyPartState(this)); break;
    case CODE_REQ_FILE_CREATE: refuse(CAckFileCreate(this)); break;
    case CODE_REQ_FILE_OPEN: refuse(CAckFileOpen(this)); break;
    case CODE_REQ_FILE_CLOSE: refuse(CAckFileClose(this)); break;
    case CODE_REQ_FILE_WRITE: refuse(CAckFileWrite(this)); break;
    case CODE_REQ_FILE_READ: refuse(CAckFileRead(this)); break;
    case CODE_REQ_FILE_DELETE: refuse(CAckFileDelete(this)); break;
    case CODE_REQ_FILE_COPY: refuse(CAckFileCopy(this)); break;
    case CODE_REQ_FILE_MOVE: refuse(CAckFileMove(this)); break;
    case CODE_REQ_FILE_SWAP: refuse(CAckFileSwap(this)); break;
    case CODE_REQ_FILE_RENAME: refuse(CAckFileRename(this)); break;
    case CODE_QRY_FILE_INFO: refuse(CRpyFileInfo(this)); break;
    case CODE_QRY_FILE_ITERATE: refuse(CRpyFileIterate(this)); break;
    case CODE_REQ_ERASE_BLOCK: refuse(CAckEraseBlock(this)); break;
    case CODE_QRY_FILE_GET_DEPENDENCY: refuse(CRpyFileGetDependency(this)); break;
    case CODE_REQ_INVALIDATE_ENABLE: refuse(CAckInvalidateEnable(this)); break;
    case CODE_REQ_FILE_SET_FOCUS: refuse(CAckFileSetFocus(this)); break;
    case CODE_REQ_FILE_SET_CATEGORY: refuse(CAckFileSetCategory(this)); break;
    case CODE_REQ_FILE_SET_DEPENDENCY: refuse(CAckFileSetDependency(this)); break;
    case CODE_REQ_FILE_CONVERT: refuse(CAckFileConvert(this)); break;
    default: break;  // a reply from the computer, already out of place
    }
}

} // namespace Sim

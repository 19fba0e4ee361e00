#pragma once

#include "tavik/protocol/filetransfer/filetransfermsg.h"

// The messages that run a session with the instrument: reset, content version, Begin and
// End of the work on one partition, and the instrument's change notices.
namespace Tavik::Protocol::FileTransfer {

class CReqReset : public CFileTransferMsg {
public:
    explicit CReqReset(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_REQ_RESET) {}
};

class CAckReset : public CAckBase {
public:
    explicit CAckReset(Port::CProtocolBase* endpoint) : CAckBase(endpoint, CODE_ACK_RESET) {}
};

class CQryContentVersion : public CFileTransferMsg {
public:
    explicit CQryContentVersion(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_QRY_CONTENT_VERSION) {}
};

// The only reply without a status.
class CRpyContentVersion : public CFileTransferMsg {
public:
    explicit CRpyContentVersion(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_RPY_CONTENT_VERSION) {}

    uint32_t m_contentVersion = 0;

protected:
    void Fields(CFieldIO& io) override;
};

// Opens a partition: the file addresses of later requests name bank and location only.
class CReqBegin : public CFileTransferMsg {
public:
    explicit CReqBegin(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_REQ_BEGIN) {}

    int32_t m_partition = -1;

protected:
    void Fields(CFieldIO& io) override;
};

class CAckBegin : public CFileTransferMsg {
public:
    explicit CAckBegin(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_ACK_BEGIN) {}

    int32_t m_status = STATUS_INTERNAL_ERROR;
    int32_t m_partition = -1;  // the partition now open

protected:
    void Fields(CFieldIO& io) override;
};

class CReqEnd : public CFileTransferMsg {
public:
    explicit CReqEnd(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_REQ_END) {}
};

class CAckEnd : public CAckBase {
public:
    explicit CAckEnd(Port::CProtocolBase* endpoint) : CAckBase(endpoint, CODE_ACK_END) {}
};

// Switches the change notices of one partition on or off.
class CReqInvalidateEnable : public CFileTransferMsg {
public:
    explicit CReqInvalidateEnable(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_REQ_INVALIDATE_ENABLE) {}

    int32_t m_partition = -1;
    bool m_enable = true;  // travels as a u32

protected:
    void Fields(CFieldIO& io) override;
};

class CAckInvalidateEnable : public CFileTransferMsg {
public:
    explicit CAckInvalidateEnable(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_ACK_INVALIDATE_ENABLE) {}

    int32_t m_status = STATUS_INTERNAL_ERROR;
    int32_t m_partition = -1;

protected:
    void Fields(CFieldIO& io) override;
};

// The instrument reports that a partition's contents changed.
class CInvalidatePart : public CFileTransferMsg {
public:
    explicit CInvalidatePart(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_INVALIDATE_PART) {}

    int32_t m_partition = -1;

protected:
    void Fields(CFieldIO& io) override;
};

class CInvalidateBank : public CFileTransferMsg {
public:
    explicit CInvalidateBank(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_INVALIDATE_BANK) {}

    int32_t m_partition = -1;
    int32_t m_bank = -1;

protected:
    void Fields(CFieldIO& io) override;
};

class CInvalidateFile : public CFileTransferMsg {
public:
    explicit CInvalidateFile(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_INVALIDATE_FILE) {}

    int32_t m_partition = -1;
    int32_t m_bank = -1;
    int32_t m_location = -1;

protected:
    void Fields(CFieldIO& io) override;
};

} // namespace Tavik::Protocol::FileTransfer

#pragma once

#include "tavik/protocol/filetransfer/filetransfermsg.h"

// The messages that carry a file's bytes: create, open, close, write and read.
namespace Tavik::Protocol::FileTransfer {

class CReqFileCreate : public CReqFile {
public:
    explicit CReqFileCreate(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_CREATE) {}

    uint32_t m_size = 0;
    uint32_t m_typeCode = 0;  // the 4-character code, first character most significant
    uint32_t m_time = 0;      // seconds since 1970 UTC; 0xFFFFFFFF none
    int32_t m_category = -1;
    char m_name[kTextSize] = {};

protected:
    void Fields(CFieldIO& io) override;
};

// Names where the instrument created the file, which may differ from the location asked.
class CAckFileCreate : public CRpyFile {
public:
    explicit CAckFileCreate(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_CREATE) {}
};

class CReqFileOpen : public CReqFile {
public:
    explicit CReqFileOpen(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_OPEN) {}
};

class CAckFileOpen : public CRpyFile {
public:
    explicit CAckFileOpen(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_OPEN) {}
};

class CReqFileClose : public CReqFile {
public:
    explicit CReqFileClose(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_CLOSE) {}
};

class CAckFileClose : public CRpyFile {
public:
    explicit CAckFileClose(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_CLOSE) {}
};

// One block of a file: m_length bytes at m_data, not owned. A received block points into the
// frame and is valid only while the frame is dispatched.
class CReqFileWrite : public CReqFile {
public:
    explicit CReqFileWrite(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_WRITE) {}

    uint32_t m_offset = 0;
    uint32_t m_length = 0;
    const uint8_t* m_data = nullptr;

protected:
    void Fields(CFieldIO& io) override;
};

class CAckFileWrite : public CRpyFile {
public:
    explicit CAckFileWrite(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_WRITE) {}
};

class CReqFileRead : public CReqFile {
public:
    explicit CReqFileRead(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_READ) {}

    uint32_t m_offset = 0;
    uint32_t m_length = 0;

protected:
    void Fields(CFieldIO& io) override;
};

// One block read: as with CReqFileWrite, the block points into the received frame. A length
// that runs past the frame fails the read.
class CAckFileRead : public CRpyFile {
public:
    explicit CAckFileRead(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_READ) {}

    uint32_t m_offset = 0;
    uint32_t m_length = 0;
    const uint8_t* m_data = nullptr;

protected:
    void Fields(CFieldIO& io) override;
};

} // namespace Tavik::Protocol::FileTransfer

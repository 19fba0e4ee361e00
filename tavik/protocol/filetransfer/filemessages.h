#pragma once

#include "tavik/protocol/filetransfer/filetransfermsg.h"

// The messages that describe, list and organise the files of the partition opened by Begin.
namespace Tavik::Protocol::FileTransfer {

class CQryFileInfo : public CReqFile {
public:
    explicit CQryFileInfo(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_QRY_FILE_INFO) {}
};

// Status 1 ("Not found") when no file is at the location. The file status comes from
// version 4 on, the CRC from version 10 on; both stay 0 below.
class CRpyFileInfo : public CRpyFile {
public:
    explicit CRpyFileInfo(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_RPY_FILE_INFO) {}

    uint32_t m_typeCode = 0;  // the 4-character code, first character most significant
    uint32_t m_size = 0;
    uint32_t m_fileVersion = 0;  // the file's format version
    uint32_t m_time = 0;         // seconds since 1970 UTC
    int32_t m_category = -1;
    char m_name[kTextSize] = {};
    uint32_t m_locationCount = 0;
    uint32_t m_fileStatus = 0;
    uint32_t m_crc = 0;  // valid when the partition's CRC flag is set

protected:
    void Fields(CFieldIO& io) override;
};

// The first file after the location in the bank (-1: from the start of the bank).
class CQryFileIterate : public CReqFile {
public:
    explicit CQryFileIterate(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_QRY_FILE_ITERATE) {}

    uint32_t m_reserved = 0;

protected:
    void Fields(CFieldIO& io) override;
};

// Status 1 ("Not found") when the bank holds no further file.
class CRpyFileIterate : public CRpyFile {
public:
    explicit CRpyFileIterate(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_RPY_FILE_ITERATE) {}
};

class CReqFileDelete : public CReqFile {
public:
    explicit CReqFileDelete(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_DELETE) {}
};

class CAckFileDelete : public CRpyFile {
public:
    explicit CAckFileDelete(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_DELETE) {}
};

// A file and a second location: the target of a copy or move, the partner of a swap.
class CReqFilePair : public CReqFile {
public:
    using CReqFile::CReqFile;

    int32_t m_targetBank = -1;
    int32_t m_targetLocation = -1;

protected:
    void Fields(CFieldIO& io) override;
};

// Where the copy or the moved file now is.
class CAckFilePair : public CRpyFile {
public:
    using CRpyFile::CRpyFile;

    int32_t m_targetBank = -1;
    int32_t m_targetLocation = -1;

protected:
    void Fields(CFieldIO& io) override;
};

class CReqFileCopy : public CReqFilePair {
public:
    explicit CReqFileCopy(Port::CProtocolBase* endpoint) : CReqFilePair(endpoint, CODE_REQ_FILE_COPY) {}
};

class CAckFileCopy : public CAckFilePair {
public:
    explicit CAckFileCopy(Port::CProtocolBase* endpoint) : CAckFilePair(endpoint, CODE_ACK_FILE_COPY) {}
};

class CReqFileMove : public CReqFilePair {
public:
    explicit CReqFileMove(Port::CProtocolBase* endpoint) : CReqFilePair(endpoint, CODE_REQ_FILE_MOVE) {}
};

class CAckFileMove : public CAckFilePair {
public:
    explicit CAckFileMove(Port::CProtocolBase* endpoint) : CAckFilePair(endpoint, CODE_ACK_FILE_MOVE) {}
};

// The target fields hold the other file of the swap.
class CReqFileSwap : public CReqFilePair {
public:
    explicit CReqFileSwap(Port::CProtocolBase* endpoint) : CReqFilePair(endpoint, CODE_REQ_FILE_SWAP) {}
};

class CAckFileSwap : public CAckBase {
public:
    explicit CAckFileSwap(Port::CProtocolBase* endpoint) : CAckBase(endpoint, CODE_ACK_FILE_SWAP) {}
};

class CReqFileRename : public CReqFile {
public:
    explicit CReqFileRename(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_RENAME) {}

    char m_name[kTextSize] = {};

protected:
    void Fields(CFieldIO& io) override;
};

class CAckFileRename : public CRpyFile {
public:
    explicit CAckFileRename(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_RENAME) {}
};

class CReqFileConvert : public CReqFile {
public:
    explicit CReqFileConvert(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_CONVERT) {}
};

class CAckFileConvert : public CRpyFile {
public:
    explicit CAckFileConvert(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_CONVERT) {}
};

class CReqFileSetFocus : public CReqFile {
public:
    explicit CReqFileSetFocus(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_SET_FOCUS) {}
};

class CAckFileSetFocus : public CRpyFile {
public:
    explicit CAckFileSetFocus(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_SET_FOCUS) {}
};

class CQryFileGetFocus : public CFileTransferMsg {
public:
    explicit CQryFileGetFocus(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_QRY_FILE_GET_FOCUS) {}
};

// The file that has the focus.
class CRpyFileGetFocus : public CRpyFile {
public:
    explicit CRpyFileGetFocus(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_RPY_FILE_GET_FOCUS) {}
};

class CReqFileSetCategory : public CReqFile {
public:
    explicit CReqFileSetCategory(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_SET_CATEGORY) {}

    int32_t m_category = -1;

protected:
    void Fields(CFieldIO& io) override;
};

class CAckFileSetCategory : public CRpyFile {
public:
    explicit CAckFileSetCategory(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_SET_CATEGORY) {}
};

class CQryFileGetDependency : public CReqFile {
public:
    explicit CQryFileGetDependency(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_QRY_FILE_GET_DEPENDENCY) {}
};

class CRpyFileGetDependency : public CRpyFile, public CDepBase {
public:
    explicit CRpyFileGetDependency(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_RPY_FILE_GET_DEPENDENCY) {}

protected:
    void Fields(CFieldIO& io) override;
};

class CReqFileSetDependency : public CReqFile, public CDepBase {
public:
    explicit CReqFileSetDependency(Port::CProtocolBase* endpoint) : CReqFile(endpoint, CODE_REQ_FILE_SET_DEPENDENCY) {}

protected:
    void Fields(CFieldIO& io) override;
};

class CAckFileSetDependency : public CRpyFile {
public:
    explicit CAckFileSetDependency(Port::CProtocolBase* endpoint) : CRpyFile(endpoint, CODE_ACK_FILE_SET_DEPENDENCY) {}
};

} // namespace Tavik::Protocol::FileTransfer

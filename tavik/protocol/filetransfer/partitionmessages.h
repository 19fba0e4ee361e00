#pragma once

#include <array>

#include "tavik/protocol/filetransfer/filetransfermsg.h"

// The messages that describe and erase the instrument's partitions.
namespace Tavik::Protocol::FileTransfer {

// One partition as the partition list describes it.
struct SPartitionRecord {
    // The flags in wire order: ten basic flags, from version 5 two more, from version 10 one.
    enum EFlag {
        FLAG_DUPLICATE_NAMES = 7,       // basic flag 8: several files may share a name
        FLAG_BASIC_10 = 9,
        FLAG_DELETED_AWAITS_CLEAN = 10, // version-5 flag 1
        FLAG_DEPENDENCIES = 11,         // version-5 flag 2
        FLAG_CRC_VALID = 12,            // version-10 flag
        FLAG_COUNT = 13,
    };
    static constexpr int kBasicFlags = 10;

    char name[kTextSize] = {};
    uint32_t eraseBlockSize = 0;  // bytes per erase block
    uint32_t secondProperty = 0;
    uint32_t transferUnit = 0;    // transfer blocks are a multiple of it
    uint32_t maxNameLength = 0;   // the longest file name the partition takes
    std::array<bool, FLAG_COUNT> flags{};
};

// One bank as a bank list describes it.
struct SBankRecord {
    char name[kTextSize] = {};
    uint32_t size = 0;  // locations in the bank
};

class CQryPartList : public CFileTransferMsg {
public:
    explicit CQryPartList(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_QRY_PART_LIST) {}
};

// At most 32 records; a reply that counts more is malformed.
class CRpyPartList : public CFileTransferMsg {
public:
    explicit CRpyPartList(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_RPY_PART_LIST) {}

    int32_t m_status = STATUS_INTERNAL_ERROR;
    uint32_t m_count = 0;
    std::array<SPartitionRecord, kMaxRecords> m_records{};

protected:
    void Fields(CFieldIO& io) override;
};

class CQryBankList : public CFileTransferMsg {
public:
    explicit CQryBankList(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_QRY_BANK_LIST) {}

    int32_t m_partition = -1;

protected:
    void Fields(CFieldIO& io) override;
};

// At most 32 records; a reply that counts more is malformed.
class CRpyBankList : public CFileTransferMsg {
public:
    explicit CRpyBankList(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_RPY_BANK_LIST) {}

    int32_t m_status = STATUS_INTERNAL_ERROR;
    int32_t m_partition = -1;
    uint32_t m_count = 0;
    std::array<SBankRecord, kMaxRecords> m_records{};

protected:
    void Fields(CFieldIO& io) override;
};

class CQryPartState : public CFileTransferMsg {
public:
    explicit CQryPartState(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_QRY_PART_STATE) {}

    int32_t m_partition = -1;

protected:
    void Fields(CFieldIO& io) override;
};

// Five usage counters in erase blocks: the second counts free blocks, the fourth the blocks
// deleted files still hold.
class CRpyPartState : public CFileTransferMsg {
public:
    explicit CRpyPartState(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_RPY_PART_STATE) {}

    int32_t m_status = STATUS_INTERNAL_ERROR;
    std::array<uint32_t, 5> m_usage{};

protected:
    void Fields(CFieldIO& io) override;
};

// Erases a number of blocks of deleted space (a clean).
class CReqEraseBlock : public CFileTransferMsg {
public:
    explicit CReqEraseBlock(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_REQ_ERASE_BLOCK) {}

    uint32_t m_blocks = 0;

protected:
    void Fields(CFieldIO& io) override;
};

class CAckEraseBlock : public CAckBase {
public:
    explicit CAckEraseBlock(Port::CProtocolBase* endpoint) : CAckBase(endpoint, CODE_ACK_ERASE_BLOCK) {}
};

// Erases the whole partition (a format).
class CReqEraseAll : public CFileTransferMsg {
public:
    explicit CReqEraseAll(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_REQ_ERASE_ALL) {}
};

class CAckEraseAll : public CAckBase {
public:
    explicit CAckEraseAll(Port::CProtocolBase* endpoint) : CAckBase(endpoint, CODE_ACK_ERASE_ALL) {}
};

class CQryEraseStatus : public CFileTransferMsg {
public:
    explicit CQryEraseStatus(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_QRY_ERASE_STATUS) {}
};

class CRpyEraseStatus : public CFileTransferMsg {
public:
    explicit CRpyEraseStatus(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_RPY_ERASE_STATUS) {}

    int32_t m_status = STATUS_INTERNAL_ERROR;
    uint32_t m_toErase = 0;
    uint32_t m_erased = 0;
    uint32_t m_busy = 2;  // not 0 while the erase runs

protected:
    void Fields(CFieldIO& io) override;
};

class CReqEraseCancel : public CFileTransferMsg {
public:
    explicit CReqEraseCancel(Port::CProtocolBase* endpoint) : CFileTransferMsg(endpoint, CODE_REQ_ERASE_CANCEL) {}
};

class CAckEraseCancel : public CAckBase {
public:
    explicit CAckEraseCancel(Port::CProtocolBase* endpoint) : CAckBase(endpoint, CODE_ACK_ERASE_CANCEL) {}
};

} // namespace Tavik::Protocol::FileTransfer

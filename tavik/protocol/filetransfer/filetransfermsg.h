#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tavik/port/msgbase.h"
#include "tavik/protocol/filetransfer/depspec.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/status.h"

namespace Tavik::Protocol::FileTransfer {

class CFieldIO;

// A message of the file-transfer protocol. Write and Read frame the fields that Fields
// states once for both directions, in the layout of the version held by the endpoint the
// message belongs to.
class CFileTransferMsg : public Port::CMsgBase {
public:
    CFileTransferMsg(Port::CProtocolBase* endpoint, int32_t code) : CMsgBase(endpoint), m_code(code) {}

    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    int32_t GetCode() const { return m_code; }
    // True after a Read whose fields broke the message's own limits (a record count above
    // its room); such a message must not be handled. A frame too short for its fields shows
    // as the reader's overrun instead.
    bool IsMalformed() const { return m_malformed; }

protected:
    virtual void Fields(CFieldIO& /*io*/) {}

private:
    int32_t m_code;
    bool m_malformed = false;
};

// The requests and queries that address one file of the partition opened by Begin.
class CReqFile : public CFileTransferMsg {
public:
    using CFileTransferMsg::CFileTransferMsg;

    int32_t m_bank = -1;
    int32_t m_location = -1;

protected:
    void Fields(CFieldIO& io) override;
};

// The acknowledgements and replies about one file.
class CRpyFile : public CFileTransferMsg {
public:
    using CFileTransferMsg::CFileTransferMsg;

    int32_t m_status = STATUS_INTERNAL_ERROR;
    int32_t m_bank = -1;
    int32_t m_location = -1;

protected:
    void Fields(CFieldIO& io) override;
};

// The acknowledgements that carry a status only.
class CAckBase : public CFileTransferMsg {
public:
    using CFileTransferMsg::CFileTransferMsg;

    int32_t m_status = STATUS_INTERNAL_ERROR;

protected:
    void Fields(CFieldIO& io) override;
};

// A file's dependency list: a u32 count and up to eight entries. The count travels as it
// is stored, but the list exposes at most eight entries, and no more than eight can be set.
class CDepBase {
public:
    virtual ~CDepBase() = default;

    // The entries the list holds: at most eight, even when the sender declared more.
    uint32_t GetCount() const;
    std::vector<SDepSpec> GetDependencies() const;
    // False, and the list unchanged, for more than eight entries.
    bool SetDependencies(const std::vector<SDepSpec>& dependencies);

protected:
    void DependencyFields(CFieldIO& io);

private:
    uint32_t m_count = 0;
    std::array<SDepSpec, kMaxDependencies> m_entries{};
};

} // namespace Tavik::Protocol::FileTransfer

#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tavik/port/emptymsg.h"
#include "tavik/port/msgbase.h"
#include "tavik/port/statusmsg.h"

// The messages of the display protocol (slot 6, version 1), which puts words and a
// progress value on the instrument's own display during a long operation.
namespace Tavik::Protocol::UI {

enum EUICode : int32_t {
    CODE_REQ_BEGIN = 0,
    CODE_ACK_BEGIN = 1,
    CODE_REQ_END = 2,
    CODE_ACK_END = 3,
    CODE_QRY_INFO = 4,
    CODE_RPY_INFO = 5,
    CODE_REQ_TEXT = 6,
    CODE_REQ_PROGRESS = 7,
};

constexpr int32_t kProtocolId = 6;
constexpr int32_t kProtocolVersion = 1;

class CUIBase;

using CReqBegin = Port::CEmptyMsg<CUIBase, CODE_REQ_BEGIN>;
using CAckBegin = Port::CStatusMsg<CUIBase, CODE_ACK_BEGIN, uint32_t>;
using CReqEnd = Port::CEmptyMsg<CUIBase, CODE_REQ_END>;
using CAckEnd = Port::CStatusMsg<CUIBase, CODE_ACK_END, uint32_t>;
using CQryInfo = Port::CEmptyMsg<CUIBase, CODE_QRY_INFO>;

// One display as the instrument describes it; each value travels as one byte.
struct SDisplayEntry {
    uint32_t width = 0;  // characters a text may have
    uint32_t mode = 0;
    uint32_t extra = 0;
};

// The instrument's displays. The count byte travels as held, but at most kMaxEntries
// entries are written or read; entries beyond those are ignored.
class CRpyInfo : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    static constexpr uint32_t kMaxEntries = 8;

    // The entries that the count stands for, at most kMaxEntries.
    uint32_t EntryCount() const;

    uint32_t m_status = 0;
    uint8_t m_count = 0;
    std::array<SDisplayEntry, kMaxEntries> m_entries{};
};

// A text for the display. At most kTextField bytes are sent, up to the text's first zero
// byte; a received text keeps at most kTextField - 1 bytes, the field's last byte being
// its terminator on the instrument.
class CReqText : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    static constexpr uint32_t kTextField = 33;

    std::array<uint8_t, 3> m_prefix{};
    std::string m_text;  // 8-bit ISO-8859-1
};

class CReqProgress : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    std::array<uint8_t, 3> m_prefix{};  // the second byte is 1 for a display whose mode is above 1
    uint8_t m_percent = 0;
};

} // namespace Tavik::Protocol::UI

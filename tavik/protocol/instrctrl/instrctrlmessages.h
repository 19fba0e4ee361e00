#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tavik/port/emptymsg.h"
#include "tavik/port/enablemsg.h"
#include "tavik/port/msgbase.h"
#include "tavik/port/statusmsg.h"

// The messages of the instrument control protocol (slot 10, versions 2 and 3), which
// reaches the instrument's playing side: the instrument by name, instrument and per-note
// parameters, and a report of every stroke played.
namespace Tavik::Protocol::InstrCtrl {

enum EInstrCtrlCode : int32_t {
    CODE_REQ_SET_INSTR = 0,
    CODE_ACK_SET_INSTR = 1,
    CODE_QRY_GET_INSTR = 2,
    CODE_RPY_GET_INSTR = 3,
    CODE_REQ_SET_INSTR_PARAM = 4,
    CODE_ACK_SET_INSTR_PARAM = 5,
    CODE_QRY_GET_INSTR_PARAM = 6,
    CODE_RPY_GET_INSTR_PARAM = 7,
    CODE_REQ_SET_NOTE_PARAM = 8,
    CODE_ACK_SET_NOTE_PARAM = 9,
    CODE_QRY_GET_NOTE_PARAM = 10,
    CODE_RPY_GET_NOTE_PARAM = 11,
    CODE_REQ_SET_NOTE_PARAM_MAP = 12,
    CODE_ACK_SET_NOTE_PARAM_MAP = 13,
    CODE_QRY_GET_NOTE_PARAM_MAP = 14,
    CODE_RPY_GET_NOTE_PARAM_MAP = 15,
    CODE_REQ_STROKE_ENABLE = 16,
    CODE_ACK_STROKE_ENABLE = 17,
    CODE_STROKE = 256,
};

constexpr int32_t kProtocolId = 10;

// Versions 2 and 3 differ only in the stroke's extra byte.
constexpr bool IsVersionSupported(int32_t version) { return version == 2 || version == 3; }

// An instrument name field: a name goes out as at most kNameField bytes; a received one
// keeps at most kNameField - 1, the field's last byte being its terminator.
constexpr uint32_t kNameField = 65;

constexpr int kNoteCount = 128;
using SNoteMap = std::array<int32_t, kNoteCount>;  // one value per note 0 to 127

class CInstrCtrlBase;

template <int32_t Code>
using CAck = Port::CStatusMsg<CInstrCtrlBase, Code, uint8_t>;

using CAckSetInstr = CAck<CODE_ACK_SET_INSTR>;
using CQryGetInstr = Port::CEmptyMsg<CInstrCtrlBase, CODE_QRY_GET_INSTR>;
using CAckSetInstrParam = CAck<CODE_ACK_SET_INSTR_PARAM>;
using CAckSetNoteParam = CAck<CODE_ACK_SET_NOTE_PARAM>;
using CAckSetNoteParamMap = CAck<CODE_ACK_SET_NOTE_PARAM_MAP>;
using CAckStrokeEnable = CAck<CODE_ACK_STROKE_ENABLE>;

class CReqSetInstr : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    std::string m_name;
};

class CRpyGetInstr : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_status = 0;
    std::string m_name;
};

class CReqSetInstrParam : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_parameter = 0;
    uint32_t m_value = 0;
};

// A query that names only a parameter.
template <int32_t Code>
class CParamQuery : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_parameter = 0;
};

using CQryGetInstrParam = CParamQuery<CODE_QRY_GET_INSTR_PARAM>;
using CQryGetNoteParamMap = CParamQuery<CODE_QRY_GET_NOTE_PARAM_MAP>;

// A reply with a status and one value.
template <int32_t Code>
class CValueReply : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_status = 0;
    uint32_t m_value = 0;
};

using CRpyGetInstrParam = CValueReply<CODE_RPY_GET_INSTR_PARAM>;
using CRpyGetNoteParam = CValueReply<CODE_RPY_GET_NOTE_PARAM>;

class CReqSetNoteParam : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_note = 0;
    uint8_t m_parameter = 0;
    uint32_t m_value = 0;
};

class CQryGetNoteParam : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_note = 0;
    uint8_t m_parameter = 0;
};

class CReqSetNoteParamMap : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_parameter = 0;
    SNoteMap m_values{};
};

class CRpyGetNoteParamMap : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_status = 0;
    SNoteMap m_values{};
};

using CReqStrokeEnable = Port::CEnableMsg<CInstrCtrlBase, CODE_REQ_STROKE_ENABLE>;

// One stroke played on the instrument, sent unasked while stroke reporting is on. The
// extra byte exists from version 3 on; whether it is written and read follows the version
// of the endpoint the message belongs to (in version 2 it stays 0).
class CStroke : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_kind = 0;
    uint8_t m_second = 0;
    uint8_t m_key = 0;
    uint32_t m_value = 0;
    std::array<int32_t, 3> m_params{};
    uint8_t m_extra = 0;

private:
    bool HasExtra() const;
};

} // namespace Tavik::Protocol::InstrCtrl

/*
 * Defines the codes and message classes that CCtrlBase dispatches and that callers fill in and
 * write. A message is built on an endpoint, whose port supplies the framing; its public fields are
 * set before Write or filled by Read. Messages without fields, and the one with only a status, are
 * aliases of shared templates.
 */
#pragma once

#include <array>
#include <cstdint>

#include "tavik/port/emptymsg.h"
#include "tavik/port/msgbase.h"
#include "tavik/port/statusmsg.h"

// The messages of the control protocol (slot 7, version 0). Names follow the protocol's
// convention: CQry... is answered by CRpy..., CReq... by CAck..., the answer's code being
// the query's plus 1.
namespace Tavik::Protocol::Ctrl {

// These values travel in the frame header, so renumbering them breaks communication with the
// instrument. Codes 4 and 5 stand outside the pairing: the code after 4 is itself a request, and
// neither has an answer here.
enum ECtrlCode : int32_t {
    CODE_QRY_VERSION = 0,
    CODE_RPY_VERSION = 1,
    CODE_QRY_PROTOCOL = 2,
    CODE_RPY_PROTOCOL = 3,
    CODE_REQ_REBOOT = 4,
    CODE_REQ_BOOT = 5,
    CODE_QRY_VERSION_SPEC = 6,
    CODE_RPY_VERSION_SPEC = 7,
    CODE_REQ_SET_SERIAL = 8,
    CODE_ACK_SET_SERIAL = 9,
};

// Also the index of the endpoint's slot in the port.
constexpr int32_t kProtocolId = 7;
constexpr int32_t kProtocolVersion = 0;

// A declaration is enough for a template tag, and ctrlbase.h includes this header, so including it
// here would form a cycle.
class CCtrlBase;

using CQryVersion = Port::CEmptyMsg<CCtrlBase, CODE_QRY_VERSION>;
using CQryProtocol = Port::CEmptyMsg<CCtrlBase, CODE_QRY_PROTOCOL>;

class CRpyVersion : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    // Declared in wire order.
    uint8_t m_u8a = 0;
    uint8_t m_u8b = 0;
    uint16_t m_u16a = 0;
    uint8_t m_u8c = 0;
    uint8_t m_u8d = 0;
    uint16_t m_u16b = 0;
    uint16_t m_u16c = 0;
    uint32_t m_u32 = 0;
};

// The protocols the instrument serves: a present flag and a version per slot.
class CRpyProtocol : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    // The same number as CPortBase::kSlotCount.
    static constexpr int kSlots = 16;
    std::array<bool, kSlots> m_present{};
    // Sent as one byte, and meaningful only where m_present is set.
    std::array<uint32_t, kSlots> m_version{};
};

class CReqReboot : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_mode = 0;  // written as its low 7 bits
};

class CReqBoot : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint32_t m_value = 0;
};

class CQryVersionSpec : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    // One byte, the only field of the query.
    uint8_t m_which = 0;
};

class CRpyVersionSpec : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint8_t m_which = 0;
    uint16_t m_u16a = 0;
    uint16_t m_u16b = 0;
};

// Answered by CAckSetSerial, whose one-byte status is 0 for success.
class CReqSetSerial : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint32_t m_serial = 0;
};

using CAckSetSerial = Port::CStatusMsg<CCtrlBase, CODE_ACK_SET_SERIAL, uint8_t>;

} // namespace Tavik::Protocol::Ctrl

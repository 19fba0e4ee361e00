#pragma once

#include <cstdint>

#include "tavik/port/enablemsg.h"
#include "tavik/port/msgbase.h"
#include "tavik/port/statusmsg.h"

// The messages of the MIDI extension protocol (slot 13, version 0), which carries note
// events over the USB link.
namespace Tavik::Protocol::MIDIX {

enum EMIDIXCode : int32_t {
    CODE_REQ_UPSTREAM_ENABLE = 0,
    CODE_ACK_UPSTREAM_ENABLE = 1,
    CODE_NOTE_ON = 2,
    CODE_REQ_NOTE_ON = 3,
    CODE_ACK_NOTE_ON = 4,
    CODE_NOTE_OFF = 5,
    CODE_REQ_NOTE_OFF = 6,
    CODE_ACK_NOTE_OFF = 7,
};

constexpr int32_t kProtocolId = 13;
constexpr int32_t kProtocolVersion = 0;

class CMIDIXBase;

using CAckUpstreamEnable = Port::CStatusMsg<CMIDIXBase, CODE_ACK_UPSTREAM_ENABLE, uint32_t>;
using CAckNoteOn = Port::CStatusMsg<CMIDIXBase, CODE_ACK_NOTE_ON, uint32_t>;
using CAckNoteOff = Port::CStatusMsg<CMIDIXBase, CODE_ACK_NOTE_OFF, uint32_t>;

using CReqUpstreamEnable = Port::CEnableMsg<CMIDIXBase, CODE_REQ_UPSTREAM_ENABLE>;

// A note event: three 32-bit values, the second and third being the note and its velocity
// as the client passes them on. The instrument sends CNoteOn and CNoteOff unasked; the
// CReq... forms would play a note on the instrument.
template <int32_t Code>
class CNoteMsg : public Port::CMsgBase {
public:
    using CMsgBase::CMsgBase;
    uint32_t Write(CBitStreamO& stream) override;
    uint32_t Read(CBitStreamI& stream) override;

    uint32_t m_first = 0;
    uint32_t m_second = 0;
    uint32_t m_third = 0;
};

using CNoteOn = CNoteMsg<CODE_NOTE_ON>;
using CReqNoteOn = CNoteMsg<CODE_REQ_NOTE_ON>;
using CNoteOff = CNoteMsg<CODE_NOTE_OFF>;
using CReqNoteOff = CNoteMsg<CODE_REQ_NOTE_OFF>;

} // namespace Tavik::Protocol::MIDIX

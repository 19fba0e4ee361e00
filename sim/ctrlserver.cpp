/*
 * Answers control requests with values from the instrument's profile. Dispatch remembers the
 * request's stream and its end while the base class handles the message; the handlers fill an
 * answer and pass it to Reply, which sends it only if the request was read exactly to that end.
 */
#include "sim/ctrlserver.h"

#include "sim/instrumentprofile.h"
#include "sim/sendmessage.h"
#include "tavik/bitstreami.h"
#include "tavik/port/msgheader.h"
#include "tavik/port/portbase.h"

namespace Sim {

using namespace Tavik::Protocol::Ctrl;

CCtrlServer::CCtrlServer(Tavik::Port::CPortBase* port, const SInstrumentProfile& profile,
                         std::vector<std::string>& violations)
    : CCtrlBase(port), m_profile(profile), m_violations(violations), m_transmit(256)
{
    port->RegisterProtocol(this);
}

CCtrlServer::~CCtrlServer() { GetPort()->UnregisterProtocol(this); }

void CCtrlServer::Dispatch(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header)
{
    m_request = &stream;
    // In bits, to compare with GetBitPos: a payloadLength of 4 gives (4 + 18) * 8 = 176.
    m_requestEnd = static_cast<uint32_t>(header.payloadLength + 18) * 8;
    CCtrlBase::Dispatch(stream, header);
    // The stream is the caller's, so the pointer must not outlive this call.
    m_request = nullptr;
}

// Every answer follows the request it answers, read whole by then.
void CCtrlServer::Reply(Tavik::Port::CMsgBase& message)
{
    // Outside a Dispatch there is no request to measure, and the answer goes out unchecked.
    if (m_request && m_request->GetBitPos() != m_requestEnd) {
        m_violations.push_back("control request has bytes after its fields");
        return;
    }
    SendMessage(*this, message, m_transmit);
}

void CCtrlServer::OnMessage(CQryVersion&)
{
    CRpyVersion reply(this);
    // Hundreds and remainder go separately: 123 is sent as 1 and 23.
    reply.m_u8a = static_cast<uint8_t>(m_profile.osVersion / 100);
    reply.m_u8b = static_cast<uint8_t>(m_profile.osVersion % 100);
    reply.m_u16a = m_profile.osBuild;
    reply.m_u32 = m_profile.serial;
    Reply(reply);
}

void CCtrlServer::OnMessage(CQryProtocol&)
{
    CRpyProtocol reply(this);
    for (size_t slot = 0; slot < m_profile.slots.size(); ++slot) {
        reply.m_present[slot] = m_profile.slots[slot].present;
        reply.m_version[slot] = m_profile.slots[slot].version;
    }
    Reply(reply);
}

void CCtrlServer::OnMessage(CQryVersionSpec& query)
{
    CRpyVersionSpec reply(this);
    reply.m_which = query.m_which;
    // Sent whole here, not split as for CQryVersion.
    reply.m_u16a = m_profile.osVersion;
    reply.m_u16b = m_profile.osBuild;
    Reply(reply);
}

void CCtrlServer::OnMessage(CReqSetSerial&)
{
    // The serial number is set at the factory; a virtual instrument refuses to change it.
    CAckSetSerial reply(this);
    reply.m_status = 1;
    Reply(reply);
}

} // namespace Sim

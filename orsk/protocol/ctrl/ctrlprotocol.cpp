#include "orsk/protocol/ctrl/ctrlprotocol.h"

#include "orsk/protocol/ctrl/ictrlprotocol.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/portbase.h"

namespace Orsk::Protocol::Ctrl {

using namespace Tavik::Protocol::Ctrl;

CCtrlProtocol::CCtrlProtocol(Tavik::Port::CPortBase* port, ICtrlProtocol* listener)
    : CCtrlBase(port), m_listener(listener), m_transmit(kTransmitBufferSize)
{
    port->RegisterProtocol(this);
}

CCtrlProtocol::~CCtrlProtocol()
{
    GetPort()->UnregisterProtocol(this);
    StopTimeout();
}

int CCtrlProtocol::QueryProtocols()
{
    if (m_busy)
        return QUERY_BUSY;
    Tavik::CBitStreamO stream(Tavik::SBuffer{m_transmit.data(), m_transmit.size()});
    CQryProtocol(this).Write(stream);
    m_busy = 1;
    // A failed write is not looked at here: it ends in the reply time-out.
    Send(stream);
    StartTimeout(kReplyTimeoutMs);
    return QUERY_SENT;
}

int CCtrlProtocol::GetProtocolVersion(int slot) const
{
    if (!m_reply)
        return -1;
    return m_reply->m_present[slot] ? static_cast<int>(m_reply->m_version[slot]) : 0;
}

bool CCtrlProtocol::HasProtocol(int slot) const { return m_reply && m_reply->m_present[slot]; }

void CCtrlProtocol::OnConnected()
{
    m_reply.reset();
    m_busy = 0;
}

// A query outstanding across the disconnection still ends in its time-out.
void CCtrlProtocol::OnDisconnected() { m_reply.reset(); }

// A reply after a time-out is still taken (busy stays 1 across the time-out); one that
// comes unasked is ignored.
void CCtrlProtocol::OnMessage(CRpyProtocol& reply)
{
    StopTimeout();
    if (m_busy != 1)
        return;
    m_busy = 0;
    m_reply = std::make_unique<CRpyProtocol>(reply);
    m_listener->OnProtocolQueryCompleted(ICtrlProtocol::QUERY_COMPLETED); // may delete this
}

void CCtrlProtocol::OnTimeout() { m_listener->OnProtocolQueryCompleted(ICtrlProtocol::QUERY_TIMEOUT); }

} // namespace Orsk::Protocol::Ctrl

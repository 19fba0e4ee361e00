#include "orsk/protocol/midix/midix.h"

#include "orsk/protocol/midix/imidix.h"
#include "orsk/protocol/midix/midixevent.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/portbase.h"

namespace Orsk::Protocol::MIDIX {

using namespace Tavik::Protocol::MIDIX;

CMIDIX::CMIDIX(Tavik::Port::CPortBase* port, IMIDIX* listener) : CMIDIXBase(port), m_listener(listener)
{
    port->RegisterProtocol(this);
}

CMIDIX::~CMIDIX()
{
    GetPort()->UnregisterProtocol(this);
    StopTimeout();
}

// The request is outstanding before the frame leaves, and nothing here touches the client
// after Send: the answer may arrive inside Send.
void CMIDIX::SendUpstreamEnable(bool enable)
{
    CReqUpstreamEnable request(this);
    request.m_enable = enable;
    Tavik::CBitStreamO stream(m_transmit.data(), static_cast<uint32_t>(m_transmit.size() * 8));
    request.Write(stream);
    m_awaitingAck = true;
    StartTimeout(kReplyTimeoutMs);
    Send(stream); // a failed write ends in the time-out
}

void CMIDIX::OnDisconnected() { HandOn(CMIDIXEvent::KIND_DISCONNECTED, 0, 0); }

// Taken only while awaited: one after the time-out, or a repeated one, would end its
// request a second time.
void CMIDIX::OnMessage(CAckUpstreamEnable& ack)
{
    if (m_awaitingAck)
        Finish(static_cast<int>(ack.m_status));
}

// The first value is not passed on.
void CMIDIX::OnMessage(CNoteOn& note) { HandOn(CMIDIXEvent::KIND_NOTE_ON, note.m_second, note.m_third); }

void CMIDIX::OnMessage(CNoteOff& note) { HandOn(CMIDIXEvent::KIND_NOTE_OFF, note.m_second, note.m_third); }

// A missing acknowledgement is reported, so that a caller waiting for the result goes on.
void CMIDIX::OnTimeout() { Finish(IMIDIX::STATUS_TIMEOUT); }

void CMIDIX::HandOn(int kind, uint32_t value1, uint32_t value2)
{
    CMIDIXEvent event(kind, static_cast<int>(value1), static_cast<int>(value2));
    m_listener->OnMIDIXEvent(event);
}

// The listener may delete the client in the call, so it comes last.
void CMIDIX::Finish(int status)
{
    StopTimeout();
    m_awaitingAck = false;
    m_listener->OnUpstreamEnabled(status);
}

} // namespace Orsk::Protocol::MIDIX

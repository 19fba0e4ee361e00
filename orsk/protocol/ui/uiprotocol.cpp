#include "orsk/protocol/ui/uiprotocol.h"

#include "orsk/protocol/instrumenttext.h"
#include "orsk/protocol/ui/iuifinish.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/portbase.h"

namespace Orsk::Protocol::UI {

using namespace Tavik::Protocol::UI;

CUIProtocol::CUIProtocol(Tavik::Port::CPortBase* port, IUIFinish* listener)
    : CUIBase(port), m_transmit(kTransmitBufferSize), m_listener(listener)
{
    port->RegisterProtocol(this);
}

CUIProtocol::~CUIProtocol()
{
    GetPort()->UnregisterProtocol(this);
    StopTimeout();
}

CUIProtocol::ESendResult CUIProtocol::SendBegin()
{
    CReqBegin request(this);
    return Request(request, STATE_AWAIT_BEGIN);
}

CUIProtocol::ESendResult CUIProtocol::SendEnd()
{
    CReqEnd request(this);
    return Request(request, STATE_AWAIT_END);
}

CUIProtocol::ESendResult CUIProtocol::QueryInfo()
{
    CQryInfo query(this);
    return Request(query, STATE_AWAIT_INFO);
}

CUIProtocol::ESendResult CUIProtocol::SendProgress(int percent)
{
    CReqProgress progress(this);
    progress.m_prefix = {0, uint8_t(m_entries[0].mode > 1 ? 1 : 0), 0};
    progress.m_percent = static_cast<uint8_t>(percent);
    return Show(progress);
}

CUIProtocol::ESendResult CUIProtocol::SendText(const wxString& text)
{
    CReqText message(this);
    message.m_text = ToInstrumentText(text).substr(0, CReqText::kTextField);
    return Show(message);
}

// The client is in the awaiting state and its timer runs before the frame leaves, and
// nothing here touches the client after Send: an answer or a port error may arrive inside
// Send, and the listener may delete the client there.
CUIProtocol::ESendResult CUIProtocol::Request(Tavik::Port::CMsgBase& message, EState awaiting)
{
    if (m_state != STATE_IDLE)
        return SEND_BUSY;
    Tavik::CBitStreamO stream(Tavik::SBuffer{m_transmit.data(), m_transmit.size()});
    message.Write(stream);
    m_state = awaiting;
    StartTimeout(kReplyTimeoutMs);
    Send(stream); // a failed write ends in the port error or the time-out
    return SEND_OK;
}

// Text and progress are not answered: a lost frame goes unnoticed.
CUIProtocol::ESendResult CUIProtocol::Show(Tavik::Port::CMsgBase& message)
{
    if (const ESendResult refused = CanShow(); refused != SEND_OK)
        return refused;
    Tavik::CBitStreamO stream(Tavik::SBuffer{m_transmit.data(), m_transmit.size()});
    message.Write(stream);
    Send(stream);
    return SEND_OK;
}

CUIProtocol::ESendResult CUIProtocol::CanShow() const
{
    if (m_state != STATE_IDLE)
        return SEND_BUSY;
    return m_entryCount == 0 ? SEND_NO_DISPLAY : SEND_OK;
}

// An answer counts only in the state that awaits it; any other (late, unasked, or for
// another request) is dropped and leaves the running timer alone, so the outstanding
// request still ends in its own answer or its time-out.
void CUIProtocol::OnMessage(CAckBegin& ack)
{
    if (m_state != STATE_AWAIT_BEGIN)
        return;
    StopTimeout();
    m_state = STATE_IDLE;
    Report(STATE_AWAIT_BEGIN, ack.m_status == 0 ? IUIFinish::RESULT_OK : IUIFinish::RESULT_REFUSED);
}

void CUIProtocol::OnMessage(CAckEnd& ack)
{
    if (m_state != STATE_AWAIT_END)
        return;
    StopTimeout();
    m_state = ack.m_status == 0 ? STATE_IDLE : STATE_FAILED;
    Report(STATE_AWAIT_END, ack.m_status == 0 ? IUIFinish::RESULT_OK : IUIFinish::RESULT_REFUSED);
}

void CUIProtocol::OnMessage(CRpyInfo& reply)
{
    if (m_state != STATE_AWAIT_INFO)
        return;
    StopTimeout();
    if (reply.m_status != 0) {
        m_state = STATE_FAILED;
        Report(STATE_AWAIT_INFO, IUIFinish::RESULT_REFUSED);
        return;
    }
    m_entryCount = reply.EntryCount();
    m_entries = reply.m_entries;
    m_state = STATE_IDLE;
    Report(STATE_AWAIT_INFO, IUIFinish::RESULT_OK);
}

void CUIProtocol::OnPortError(const Tavik::Port::SPortError&)
{
    if (m_state != STATE_IDLE)
        Abandon(IUIFinish::RESULT_PORT_ERROR);
}

void CUIProtocol::OnTimeout() { Abandon(IUIFinish::RESULT_TIMEOUT); }

// Gives up the outstanding request, if any, and fails the client.
void CUIProtocol::Abandon(IUIFinish::EResult result)
{
    const EState awaited = m_state;
    StopTimeout();
    m_state = STATE_FAILED;
    Report(awaited, result);
}

// The listener may delete the client in the call, so it comes last.
void CUIProtocol::Report(EState answered, IUIFinish::EResult result)
{
    switch (answered) {
    case STATE_AWAIT_BEGIN: m_listener->OnBeginFinished(result); break;
    case STATE_AWAIT_END: m_listener->OnEndFinished(result); break;
    case STATE_AWAIT_INFO:
        m_listener->OnInfoFinished(result, result == IUIFinish::RESULT_OK ? m_entryCount : 0, m_entries.data());
        break;
    default: break;
    }
}

} // namespace Orsk::Protocol::UI

#include "orsk/protocol/instrctrl/instrctrl.h"

#include "orsk/protocol/instrctrl/iinstrctrl.h"
#include "orsk/protocol/instrctrl/strokeevent.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/portbase.h"

namespace Orsk::Protocol::InstrCtrl {

using namespace Tavik::Protocol::InstrCtrl;

namespace {

const char* const kSuccessText = "Success";
const char* const kRefusedText = "StrokePlayedEnable failed";
const char* const kTimeoutText = "Timeout: No reply from synth";

} // namespace

CInstrCtrl::CInstrCtrl(Tavik::Port::CPortBase* port, int32_t version, IInstrCtrl* listener)
    : CInstrCtrlBase(port, version), m_listener(listener)
{
    port->RegisterProtocol(this);
}

CInstrCtrl::~CInstrCtrl()
{
    GetPort()->UnregisterProtocol(this);
    StopTimeout();
}

// The request is outstanding before the frame leaves, and nothing here touches the client
// after Send: the answer or a port error may arrive inside Send.
void CInstrCtrl::SendStrokeEnable(bool enable)
{
    CReqStrokeEnable request(this);
    request.m_enable = enable;
    Tavik::CBitStreamO stream(m_transmit.data(), static_cast<uint32_t>(m_transmit.size() * 8));
    request.Write(stream);
    m_state = STATE_AWAIT_STROKE_ACK;
    m_pending = true;
    StartTimeout(kReplyTimeoutMs);
    Send(stream);
}

void CInstrCtrl::OnConnected() { m_state = STATE_IDLE; }

// A request outstanding across the disconnection still ends, in its time-out.
void CInstrCtrl::OnDisconnected() { m_state = STATE_NOT_CONNECTED; }

// Reported while the link is down or while an acknowledgement is awaited; the latter
// request ends with the error, so its time-out does not report it a second time.
void CInstrCtrl::OnPortError(const Tavik::Port::SPortError& error)
{
    if (m_state != STATE_NOT_CONNECTED && m_state != STATE_AWAIT_STROKE_ACK)
        return;
    if (m_state == STATE_AWAIT_STROKE_ACK)
        m_state = STATE_UNANSWERED;
    Finish(IInstrCtrl::RESULT_PORT_ERROR, wxString::FromUTF8(ErrorText(error)));
}

// Taken only while awaited: a late acknowledgement after a time-out or port error, or a
// repeated one, would end its request a second time.
void CInstrCtrl::OnMessage(CAckStrokeEnable& ack)
{
    if (m_state != STATE_AWAIT_STROKE_ACK)
        return;
    m_state = STATE_IDLE;
    if (ack.m_status == 0)
        Finish(IInstrCtrl::RESULT_SUCCESS, kSuccessText);
    else
        Finish(ack.m_status, kRefusedText);
}

// This client sends no parameter request, so such an acknowledgement must not end (or
// stop the timer of) an outstanding stroke-enable request.
void CInstrCtrl::OnMessage(CAckSetInstrParam&)
{
    if (!m_pending)
        m_state = STATE_IDLE;
}

void CInstrCtrl::OnMessage(CStroke& stroke)
{
    const int kind = stroke.m_kind <= 1 ? stroke.m_kind : 2;
    CStrokeEvent event(kind, 0, static_cast<int>(stroke.m_value), stroke.m_key, stroke.m_extra);
    m_listener->OnStroke(event);
}

void CInstrCtrl::OnTimeout()
{
    if (m_state == STATE_AWAIT_STROKE_ACK)
        m_state = STATE_UNANSWERED;
    Finish(IInstrCtrl::RESULT_TIMEOUT, kTimeoutText);
}

// The listener may delete the client in the call, so it comes last.
void CInstrCtrl::Finish(int code, const wxString& text)
{
    StopTimeout();
    m_pending = false;
    m_listener->OnInstrCtrlResult(code, text);
}

} // namespace Orsk::Protocol::InstrCtrl

/*
 * Answers requests to set and read the instrument's name, its parameters and its per-note
 * parameters, and sends strokes while they are turned on. A handler first settles the status,
 * which a test may have scripted, and a setter stores its value only when that status is 0. A
 * refused change therefore leaves the earlier value for later queries. Replies and strokes go out
 * through the same m_transmit.
 */
#include "sim/instrctrlserver.h"

#include "sim/sendmessage.h"
#include "tavik/port/portbase.h"

namespace Sim {

using namespace Tavik::Protocol::InstrCtrl;

// The port knows this object from here until the destructor unregisters it, so the port has to
// outlive the server.
CInstrCtrlServer::CInstrCtrlServer(Tavik::Port::CPortBase* port, int32_t version, uint32_t maxMessageSize)
    : CInstrCtrlBase(port, version), m_transmit(maxMessageSize)
{
    port->RegisterProtocol(this);
}

CInstrCtrlServer::~CInstrCtrlServer() { GetPort()->UnregisterProtocol(this); }

// Scripted statuses are taken, not just looked up, so a handler calls this once per request. With
// none due for the code the result is 0, which the handlers treat as success.
uint8_t CInstrCtrlServer::Status(int32_t code)
{
    const auto status = m_statusFaults.Take(code);
    return status ? static_cast<uint8_t>(*status) : 0;
}

// False means the stroke did not go out: strokes are off, or SendMessage gave a negative result.
bool CInstrCtrlServer::PlayStroke(const CStroke& stroke)
{
    if (!m_strokes)
        return false;
    CStroke sent(stroke);
    return SendMessage(*this, sent, m_transmit) >= 0;
}

void CInstrCtrlServer::OnMessage(CReqStrokeEnable& request)
{
    CAckStrokeEnable reply(this);
    reply.m_status = Status(CODE_REQ_STROKE_ENABLE);
    if (reply.m_status == 0)
        m_strokes = request.m_enable;
    SendMessage(*this, reply, m_transmit);
}

void CInstrCtrlServer::OnMessage(CReqSetInstr& request)
{
    CAckSetInstr reply(this);
    reply.m_status = Status(CODE_REQ_SET_INSTR);
    if (reply.m_status == 0)
        m_instrument = request.m_name;
    SendMessage(*this, reply, m_transmit);
}

void CInstrCtrlServer::OnMessage(CQryGetInstr&)
{
    CRpyGetInstr reply(this);
    reply.m_status = Status(CODE_QRY_GET_INSTR);
    reply.m_name = m_instrument;
    SendMessage(*this, reply, m_transmit);
}

void CInstrCtrlServer::OnMessage(CReqSetInstrParam& request)
{
    const uint8_t status = Status(CODE_REQ_SET_INSTR_PARAM);
    if (status == 0)
        m_instrumentParams[request.m_parameter] = request.m_value;
    CAckSetInstrParam reply(this);
    reply.m_status = status;
    SendMessage(*this, reply, m_transmit);
}

void CInstrCtrlServer::OnMessage(CQryGetInstrParam& request)
{
    CRpyGetInstrParam reply(this);
    reply.m_status = Status(CODE_QRY_GET_INSTR_PARAM);
    // Filled in even when a scripted status refuses the query.
    reply.m_value = m_instrumentParams[request.m_parameter];
    SendMessage(*this, reply, m_transmit);
}

void CInstrCtrlServer::OnMessage(CReqSetNoteParam& request)
{
    const uint8_t status = Status(CODE_REQ_SET_NOTE_PARAM);
    // The last valid note is kNoteCount - 1. Status has already been called, so a note past it can
    // use up a scripted status too, though it is answered with 1.
    if (status == 0 && request.m_note < kNoteCount)
        m_noteParams[request.m_parameter][request.m_note] = static_cast<int32_t>(request.m_value);
    CAckSetNoteParam reply(this);
    reply.m_status = request.m_note < kNoteCount ? status : 1;
    SendMessage(*this, reply, m_transmit);
}

void CInstrCtrlServer::OnMessage(CQryGetNoteParam& request)
{
    CRpyGetNoteParam reply(this);
    // Here the range is tested first: a note past the end gets 1 without taking a scripted status.
    reply.m_status = request.m_note < kNoteCount ? Status(CODE_QRY_GET_NOTE_PARAM) : 1;
    if (reply.m_status == 0)
        reply.m_value = static_cast<uint32_t>(m_noteParams[request.m_parameter][request.m_note]);
    SendMessage(*this, reply, m_transmit);
}

void CInstrCtrlServer::OnMessage(CReqSetNoteParamMap& request)
{
    const uint8_t status = Status(CODE_REQ_SET_NOTE_PARAM_MAP);
    // Replaces the values of all notes for this parameter at once, in the same table that the
    // single-note requests use.
    if (status == 0)
        m_noteParams[request.m_parameter] = request.m_values;
    CAckSetNoteParamMap reply(this);
    reply.m_status = status;
    SendMessage(*this, reply, m_transmit);
}

void CInstrCtrlServer::OnMessage(CQryGetNoteParamMap& request)
{
    CRpyGetNoteParamMap reply(this);
    reply.m_status = Status(CODE_QRY_GET_NOTE_PARAM_MAP);
    reply.m_values = m_noteParams[request.m_parameter];
    SendMessage(*this, reply, m_transmit);
}

} // namespace Sim

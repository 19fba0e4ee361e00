/*
 * Answers the computer's requests and reports local notes through one shared transmit buffer. For
 * each request a status set by AnswerStatus is taken first; only a status of 0 lets the request
 * change m_upstream or m_played, but a reply is sent either way. PlayNote depends on the upstream
 * flag set by such a request.
 */
#include "sim/midixserver.h"

#include "sim/sendmessage.h"
#include "tavik/port/portbase.h"

namespace Sim {

using namespace Tavik::Protocol::MIDIX;

CMIDIXServer::CMIDIXServer(Tavik::Port::CPortBase* port, uint32_t maxMessageSize)
    : CMIDIXBase(port), m_transmit(maxMessageSize)
{
    port->RegisterProtocol(this);
}

CMIDIXServer::~CMIDIXServer() { GetPort()->UnregisterProtocol(this); }

bool CMIDIXServer::PlayNote(bool on, const CNote& values)
{
    if (!m_upstream)
        return false;
    // CNoteOn and CNoteOff are separate types with the same three fields, so a generic lambda
    // fills and sends either.
    auto send = [&](auto note) {
        note.m_first = values[0];
        note.m_second = values[1];
        note.m_third = values[2];
        return SendMessage(*this, note, m_transmit) >= 0;
    };
    return on ? send(CNoteOn(this)) : send(CNoteOff(this));
}

void CMIDIXServer::OnMessage(CReqUpstreamEnable& request)
{
    CAckUpstreamEnable reply(this);
    const auto status = m_statusFaults.Take(CODE_REQ_UPSTREAM_ENABLE);
    reply.m_status = status ? static_cast<uint32_t>(*status) : 0;
    if (reply.m_status == 0)
        m_upstream = request.m_enable;
    SendMessage(*this, reply, m_transmit);
}

template <class TAck, class TRequest>
void CMIDIXServer::Play(bool on, const TRequest& request, int32_t code)
{
    TAck reply(this);
    const auto status = m_statusFaults.Take(code);
    reply.m_status = status ? static_cast<uint32_t>(*status) : 0;
    // An injected status of 0 counts as success, so the note is still recorded.
    if (reply.m_status == 0)
        m_played.push_back({on, {request.m_first, request.m_second, request.m_third}});
    SendMessage(*this, reply, m_transmit);
}

void CMIDIXServer::OnMessage(CReqNoteOn& request) { Play<CAckNoteOn>(true, request, CODE_REQ_NOTE_ON); }

void CMIDIXServer::OnMessage(CReqNoteOff& request) { Play<CAckNoteOff>(false, request, CODE_REQ_NOTE_OFF); }

} // namespace Sim

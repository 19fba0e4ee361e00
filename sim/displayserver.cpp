/*
 * Answers the computer's display requests and logs what it shows. Info, begin and end requests get
 * one reply each; a status waiting in m_statusFaults is taken first, and the normal handling is
 * then skipped. Text and progress requests are recorded without a reply, whether or not a period
 * is open.
 */
#include "sim/displayserver.h"

#include <algorithm>
#include <utility>

#include "sim/sendmessage.h"
#include "tavik/port/portbase.h"

namespace Sim {

using namespace Tavik::Protocol::UI;

namespace {
constexpr uint32_t kRefused = 1;
}

CDisplayServer::CDisplayServer(Tavik::Port::CPortBase* port, const std::vector<SInstrumentProfile::SDisplay>& displays,
                               uint32_t maxMessageSize)
    : CUIBase(port), m_displays(displays), m_transmit(maxMessageSize)
{
    // The destructor undoes this through GetPort(), so the port must outlive the server.
    port->RegisterProtocol(this);
}

CDisplayServer::~CDisplayServer() { GetPort()->UnregisterProtocol(this); }

void CDisplayServer::OnMessage(CQryInfo&)
{
    CRpyInfo reply(this);
    if (const auto status = m_statusFaults.Take(CODE_QRY_INFO)) {
        reply.m_status = static_cast<uint32_t>(*status);
    } else {
        // The cap keeps the loop inside the reply's entry array.
        const size_t count = std::min<size_t>(m_displays.size(), CRpyInfo::kMaxEntries);
        for (size_t i = 0; i < count; ++i)
            reply.m_entries[i] = {m_displays[i].width, m_displays[i].mode, m_displays[i].extra};
        reply.m_count = static_cast<uint8_t>(count);
        // Zero means no override. The exchange clears the field, so one reply carries the false
        // count while its entries stay real; a reply with a fault status leaves it for the next.
        if (m_overstateCount)
            reply.m_count = std::exchange(m_overstateCount, 0);
    }
    SendMessage(*this, reply, m_transmit);
}

// Only accepted periods are counted: begin, begin, end, begin refuses the second request and
// leaves m_periods at 2.
void CDisplayServer::OnMessage(CReqBegin&)
{
    CAckBegin reply(this);
    if (const auto status = m_statusFaults.Take(CODE_REQ_BEGIN))
        reply.m_status = static_cast<uint32_t>(*status);
    else if (m_open)
        reply.m_status = kRefused;  // periods do not nest on the instrument
    else
        m_open = true, ++m_periods;
    SendMessage(*this, reply, m_transmit);
}

void CDisplayServer::OnMessage(CReqEnd&)
{
    CAckEnd reply(this);
    if (const auto status = m_statusFaults.Take(CODE_REQ_END))
        reply.m_status = static_cast<uint32_t>(*status);
    else if (!m_open)
        reply.m_status = kRefused;
    else
        m_open = false;
    SendMessage(*this, reply, m_transmit);
}

void CDisplayServer::OnMessage(CReqText& request) { m_texts.push_back({request.m_prefix, request.m_text}); }

void CDisplayServer::OnMessage(CReqProgress& request) { m_progress.push_back({request.m_prefix, request.m_percent}); }

} // namespace Sim

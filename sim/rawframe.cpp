/*
 * Builds a frame in a buffer of fixed size: the constructor has the port write the header, the
 * caller adds fields in order, and Send has the port add the trailer.
 */
#include "sim/rawframe.h"

#include "tavik/port/portbase.h"
#include "tavik/port/protocolbase.h"

namespace Sim {

// The stream points into m_buffer, so the buffer must be constructed before it and keep its size.
CRawFrame::CRawFrame(Tavik::Port::CProtocolBase& endpoint, int32_t code, uint32_t capacity)
    : m_endpoint(endpoint), m_buffer(capacity),
      m_stream(m_buffer.data(), static_cast<uint32_t>(m_buffer.size() * 8))
{
    m_endpoint.GetPort()->WriteHeader(&m_endpoint, m_stream, code, nullptr);
}

void CRawFrame::Text(const std::string& text)
{
    m_stream.WriteU32(static_cast<uint32_t>(text.size()));
    m_stream.WriteBlock(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

int32_t CRawFrame::Send()
{
    m_endpoint.GetPort()->WriteTrailer(&m_endpoint, m_stream);
    return m_endpoint.Send(m_stream);
}

} // namespace Sim

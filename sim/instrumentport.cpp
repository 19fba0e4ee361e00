/*
 * Turns frames into bit streams and back for the instrument's side: Receive wraps incoming bytes
 * for the base class, and Send passes the finished bytes to the output function, which must be set
 * beforehand.
 */
#include "sim/instrumentport.h"

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/porterror.h"

namespace Sim {

int32_t CInstrumentPort::Receive(const Bytes& frame)
{
    Tavik::CBitStreamI stream(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    return Receive(stream);
}

Tavik::Port::EPortError CInstrumentPort::SendSync(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream)
{
    return Send(endpoint, stream) < 0 ? Tavik::Port::PORT_FAILURE : Tavik::Port::PORT_OK;
}

int32_t CInstrumentPort::Send(Tavik::Port::IPortEndpoint*, Tavik::CBitStreamO& stream)
{
    // A failed send uses no sequence number; SendSync reads the negative result as failure.
    if (stream.IsOverflow() || !m_output)
        return -1;
    m_output(std::span<const uint8_t>(stream.GetData(), stream.GetBitPos() / 8));
    return m_sequence++;
}

std::string CInstrumentPort::GetPortErrorText(const Tavik::Port::SPortError& error) const
{
    return "Instrument port error " + std::to_string(error.code);
}

} // namespace Sim

/*
 * Keeps sent frames as byte vectors and wraps test bytes in a bit stream for receiving. SendSync
 * goes through Send, so both share the failure switch, the stored frames and the sequence counter.
 */
#include "tests/support/scriptedport.h"

#include <cstdio>
#include <sstream>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/porterror.h"

namespace Sorvel::Test {

int32_t CScriptedPort::Receive(const Bytes& frame)
{
    Tavik::CBitStreamI stream(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    return Receive(stream);
}

Tavik::Port::EPortError CScriptedPort::SendSync(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream)
{
    return Send(endpoint, stream) < 0 ? Tavik::Port::PORT_FAILURE : Tavik::Port::PORT_OK;
}

int32_t CScriptedPort::Send(Tavik::Port::IPortEndpoint*, Tavik::CBitStreamO& stream)
{
    if (m_failSends || stream.IsOverflow())
        return -1;
    // Whole bytes only: a position of 20 bits stores 2 bytes.
    m_sent.emplace_back(stream.GetData(), stream.GetData() + stream.GetBitPos() / 8);
    return m_sequence++;
}

std::string CScriptedPort::GetPortErrorText(const Tavik::Port::SPortError& error) const
{
    return "Scripted port error " + std::to_string(error.code);
}

Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    std::istringstream in(hex);
    unsigned value = 0;
    // Parsing ends at the first token that is not hex; a value such as 1FF keeps only its low
    // byte, FF.
    while (in >> std::hex >> value)
        bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

std::string ToHex(const Bytes& bytes)
{
    std::string text;
    // Room for a space, two digits and the terminator.
    char part[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", bytes[i]);
        text += part;
    }
    return text;
}

} // namespace Sorvel::Test

/*
 * Has a message write itself into the caller's buffer, which can be reused, and passes the stream
 * on to the endpoint.
 */
#include "sim/sendmessage.h"

#include "tavik/bitstreamo.h"
#include "tavik/port/msgbase.h"
#include "tavik/port/protocolbase.h"

namespace Sim {

int32_t SendMessage(Tavik::Port::CProtocolBase& endpoint, Tavik::Port::CMsgBase& message, std::vector<uint8_t>& buffer)
{
    // The stream takes its capacity in bits.
    Tavik::CBitStreamO stream(buffer.data(), static_cast<uint32_t>(buffer.size() * 8));
    message.Write(stream);
    return endpoint.Send(stream);
}

} // namespace Sim

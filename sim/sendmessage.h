#pragma once

#include <cstdint>
#include <vector>

namespace Tavik::Port {
class CMsgBase;
class CProtocolBase;
}

namespace Sim {

// Writes the message into the buffer (the instrument's largest frame) and sends it from the
// endpoint; the port's sequence number, or -1 when the message does not fit or the link
// refused it.
int32_t SendMessage(Tavik::Port::CProtocolBase& endpoint, Tavik::Port::CMsgBase& message, std::vector<uint8_t>& buffer);

} // namespace Sim

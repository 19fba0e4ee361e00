/*
 * Passes an endpoint's frames and error lookups to its port, naming itself as the sender.
 */
#include "tavik/port/protocolbase.h"

#include "tavik/port/portbase.h"

namespace Tavik::Port {

int32_t CProtocolBase::Send(CBitStreamO& stream) { return m_port->Send(this, stream); }

std::string CProtocolBase::ErrorText(const SPortError& error) const { return m_port->ErrorText(error); }

} // namespace Tavik::Port

#include "orsk/usb/ioevent.h"

namespace Orsk::USB {

void CIOEvent::SetData(const std::uint8_t* data, std::uint64_t length)
{
    m_data.assign(data, data + length);
    m_length = length;
}

} // namespace Orsk::USB

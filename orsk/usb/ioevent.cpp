/*
 * Lets an event show borrowed bytes, while a copy gets its own buffer and so outlives them.
 */
#include "orsk/usb/ioevent.h"

namespace Orsk::USB {

CIOEvent::CIOEvent(const CIOEvent& other)
    : CResultEvent(other), m_length(other.m_length), m_cookie(other.m_cookie), m_sequence(other.m_sequence)
{
    if (other.m_data) {
        m_owned.assign(other.m_data, other.m_data + other.m_length);
        m_data = m_owned.data();
    }
}

void CIOEvent::ShowData(const std::uint8_t* data, std::uint64_t length)
{
    // Empty data becomes null, which the copy constructor tests.
    m_data = length ? data : nullptr;
    m_length = length;
}

} // namespace Orsk::USB

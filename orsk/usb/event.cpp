/*
 * Builds events with window id 0; session and result start unset.
 */
#include "orsk/usb/event.h"

namespace Orsk::USB {

CEvent::CEvent(wxEventType type, std::uint8_t port, CStreamDuplex* sender, wxString text)
    : wxEvent(0, type), m_port(port), m_sender(sender), m_text(std::move(text))
{
}

} // namespace Orsk::USB

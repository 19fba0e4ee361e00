/*
 * Gives notes and the disconnection one event type, so a handler must check the kind.
 */
#include "orsk/protocol/midix/midixevent.h"

namespace Orsk::Protocol::MIDIX {

wxDEFINE_EVENT(EVT_MIDIX_NOTE, CMIDIXEvent);

CMIDIXEvent::CMIDIXEvent(int kind, int value1, int value2)
    : wxEvent(0, EVT_MIDIX_NOTE), m_kind(kind), m_value1(value1), m_value2(value2)
{
}

} // namespace Orsk::Protocol::MIDIX

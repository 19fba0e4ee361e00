/*
 * Defines the stroke event type and builds each event with window id 0, leaving its type to pick
 * the handler.
 */
#include "orsk/protocol/instrctrl/strokeevent.h"

namespace Orsk::Protocol::InstrCtrl {

wxDEFINE_EVENT(EVT_INSTRCTRL_STROKE, CStrokeEvent);

CStrokeEvent::CStrokeEvent(int kind, int second, int value, int key, int extra)
    : wxEvent(0, EVT_INSTRCTRL_STROKE), m_kind(kind), m_second(second), m_value(value), m_key(key),
      m_extra(extra)
{
}

} // namespace Orsk::Protocol::InstrCtrl

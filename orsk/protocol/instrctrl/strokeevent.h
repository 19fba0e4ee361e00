#pragma once

#include <wx/event.h>

namespace Orsk::Protocol::InstrCtrl {

// One stroke played on the instrument, as the instrument control client hands it on.
// The toolkit's command event lives in its GUI library; this layer builds on wxBase alone,
// so the event derives from the plain event. Handlers bind to its event type as usual.
class CStrokeEvent : public wxEvent {
public:
    // kind: 0 or 1 as the instrument sent it, 2 for any other kind; second: 0 for strokes;
    // key: the stroke's key byte; extra: 0 in protocol version 2.
    CStrokeEvent(int kind = 0, int second = 0, int value = 0, int key = 0, int extra = 0);

    wxEvent* Clone() const override { return new CStrokeEvent(*this); }

    int GetKind() const { return m_kind; }
    int GetSecond() const { return m_second; }
    int GetValue() const { return m_value; }
    int GetKey() const { return m_key; }
    int GetExtra() const { return m_extra; }

private:
    int m_kind;
    int m_second;
    int m_value;
    int m_key;
    int m_extra;
};

wxDECLARE_EVENT(EVT_INSTRCTRL_STROKE, CStrokeEvent);

} // namespace Orsk::Protocol::InstrCtrl

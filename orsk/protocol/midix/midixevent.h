#pragma once

#include <wx/event.h>

namespace Orsk::Protocol::MIDIX {

// A note played on the instrument, or the end of the link, as the MIDI extension client
// hands it on.
// The toolkit's command event lives in its GUI library; this layer builds on wxBase alone,
// so the event derives from the plain event. Handlers bind to its event type as usual.
class CMIDIXEvent : public wxEvent {
public:
    enum EKind { KIND_NOTE_ON = 0, KIND_NOTE_OFF = 1, KIND_DISCONNECTED = 2 };

    // For notes, value1 and value2 are the note and its velocity; 0 and 0 on disconnection.
    CMIDIXEvent(int kind = KIND_NOTE_ON, int value1 = 0, int value2 = 0);

    wxEvent* Clone() const override { return new CMIDIXEvent(*this); }

    int GetKind() const { return m_kind; }
    int GetValue1() const { return m_value1; }
    int GetValue2() const { return m_value2; }

private:
    int m_kind;
    int m_value1;
    int m_value2;
};

wxDECLARE_EVENT(EVT_MIDIX_NOTE, CMIDIXEvent);

} // namespace Orsk::Protocol::MIDIX

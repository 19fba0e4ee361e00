#pragma once

#include <cstdint>

#include <wx/event.h>

#include "orsk/usb/result.h"

namespace Orsk::USB {

class CStreamDuplex;

// An event of the USB layer, posted from any thread and handled on the GUI thread. The
// factory's events have no sender; a stream's events name the stream and the session
// (one open of one stream) they belong to, so that a port can drop what a closed session
// left in the queue.
class CEvent : public wxEvent {
public:
    CEvent(wxEventType type, std::uint8_t port, CStreamDuplex* sender = nullptr, wxString text = {});

    std::uint8_t GetPortIndex() const { return m_port; }
    CStreamDuplex* GetSender() const { return m_sender; }
    const wxString& GetText() const { return m_text; }
    std::uint32_t GetSession() const { return m_session; }
    void SetSession(std::uint32_t session) { m_session = session; }
    // A device error's result, of which the text is the technical wording; unset otherwise.
    const SResult& GetResult() const { return m_result; }
    void SetResult(const SResult& result) { m_result = result; }

    wxEvent* Clone() const override { return new CEvent(*this); }

private:
    std::uint8_t m_port;
    CStreamDuplex* m_sender;
    wxString m_text;
    std::uint32_t m_session = 0;
    SResult m_result;
};

} // namespace Orsk::USB

#pragma once

#include <wx/event.h>

#include "tavik/port/porterror.h"

namespace Orsk::Port {

// What the USB port tells its owner, with a text; an error also with its code, from which
// the owner words it for the user (CPortUSB::PlainErrorText).
class CPortUSBEvent : public wxEvent {
public:
    CPortUSBEvent(wxEventType type, wxString text, Tavik::Port::SPortError error = {})
        : wxEvent(-1, type), m_text(std::move(text)), m_error(error)
    {
    }

    const wxString& GetText() const { return m_text; }
    const Tavik::Port::SPortError& GetError() const { return m_error; }
    wxEvent* Clone() const override { return new CPortUSBEvent(*this); }

private:
    wxString m_text;
    Tavik::Port::SPortError m_error;
};

// The same with a number: the port index of the device that another application holds.
class CPortUSBEventEx : public CPortUSBEvent {
public:
    CPortUSBEventEx(wxEventType type, wxString text, int value) : CPortUSBEvent(type, std::move(text)), m_value(value) {}

    int GetValue() const { return m_value; }
    wxEvent* Clone() const override { return new CPortUSBEventEx(*this); }

private:
    int m_value;
};

wxDECLARE_EVENT(EVT_PORT_USB_ERROR, CPortUSBEvent);
wxDECLARE_EVENT(EVT_PORT_USB_CLOSED, CPortUSBEvent);
wxDECLARE_EVENT(EVT_PORT_USB_OPENED, CPortUSBEvent);
wxDECLARE_EVENT(EVT_PORT_USB_ACCESS_DENIED, CPortUSBEventEx);

} // namespace Orsk::Port

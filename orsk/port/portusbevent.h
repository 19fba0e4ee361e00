#pragma once

#include <wx/event.h>

namespace Orsk::Port {

// What the USB port tells its owner, with a text.
class CPortUSBEvent : public wxEvent {
public:
    CPortUSBEvent(wxEventType type, wxString text) : wxEvent(-1, type), m_text(std::move(text)) {}

    const wxString& GetText() const { return m_text; }
    wxEvent* Clone() const override { return new CPortUSBEvent(*this); }

private:
    wxString m_text;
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

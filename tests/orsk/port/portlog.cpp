/*
 * Turns the port's events into rows across three vectors that grow together, so one index gives an
 * event's name, text and value.
 */
#include "tests/orsk/port/portlog.h"

#include "orsk/port/portusbevent.h"

namespace Sorvel::Test {

using namespace Orsk::Port;

CPortLog::CPortLog()
{
    const std::pair<wxEventTypeTag<CPortUSBEvent>, const char*> types[] = {
        {EVT_PORT_USB_ERROR, "error"}, {EVT_PORT_USB_CLOSED, "closed"}, {EVT_PORT_USB_OPENED, "opened"}};
    // Each lambda owns a copy of its name and does not refer to the loop's binding after the
    // constructor returns.
    for (const auto& [type, name] : types)
        Bind(type, [this, name = std::string(name)](CPortUSBEvent& e) { Add(name, e.GetText(), -1); });
    Bind(EVT_PORT_USB_ACCESS_DENIED, [this](CPortUSBEventEx& e) { Add("access denied", e.GetText(), e.GetValue()); });
}

void CPortLog::Add(const std::string& name, const wxString& text, int value)
{
    m_names.push_back(name);
    m_texts.push_back(text.ToStdString());
    m_values.push_back(value);
}

} // namespace Sorvel::Test

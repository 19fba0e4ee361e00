/*
 * Turns the events of the USB layer into a list of named entries that a test can compare. The
 * constructor binds one handler for each event type, and each handler appends to m_entries, so the
 * list keeps the order in which the events were handled. The handlers do not call Skip, so an
 * event recorded here goes no further.
 */
#include "tests/orsk/usb/usbeventlog.h"

#include <algorithm>

#include "orsk/usb/ioevent.h"
#include "orsk/usb/usbevents.h"

namespace Sorvel::Test {

using namespace Orsk::USB;

CUSBEventLog::CUSBEventLog()
{
    const std::pair<wxEventTypeTag<CEvent>, const char*> plain[] = {
        {EVT_USB_DEVICE_ARRIVED, "arrived"}, {EVT_USB_DEVICE_REMOVED, "removed"},
        {EVT_USB_DEVICE_BUSY, "busy"},       {EVT_USB_DEVICE_ERROR, "device error"},
        {EVT_USB_STREAM_OPENED, "opened"},   {EVT_USB_STREAM_REMOVED, "stream removed"},
    };
    for (const auto& [type, name] : plain) {
        // The name is copied into the lambda by an init capture, because C++17 does not let a
        // lambda capture a structured binding directly.
        Bind(type, [this, name = std::string(name)](CEvent& e) {
            m_entries.push_back({name, e.GetPortIndex(), e.GetText().ToStdString(), {}});
        });
    }
    const std::pair<wxEventTypeTag<CIOEvent>, const char*> io[] = {
        {EVT_USB_STREAM_READ, "read"}, {EVT_USB_STREAM_WRITTEN, "written"}, {EVT_USB_STREAM_INTERRUPT, "interrupt"}};
    for (const auto& [type, name] : io) {
        Bind(type, [this, name = std::string(name)](CIOEvent& e) {
            m_entries.push_back({name, e.GetPortIndex(), "", e.GetResult()});
        });
    }
    Bind(EVT_USB_STREAM_ERROR, [this](CResultEvent& e) {
        m_entries.push_back({"stream error", e.GetPortIndex(), ResultText(e.GetResult()), e.GetResult()});
    });
}

std::vector<std::string> CUSBEventLog::Names() const
{
    std::vector<std::string> names;
    for (const SEntry& entry : m_entries)
        names.push_back(entry.name);
    return names;
}

std::vector<std::string> CUSBEventLog::Take()
{
    std::vector<std::string> names = Names();
    m_entries.clear();
    return names;
}

// Gives the first entry with the name, or null. The pointer refers into m_entries, so the next
// recorded event or a Take can invalidate it.
const CUSBEventLog::SEntry* CUSBEventLog::Find(const std::string& name) const
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const SEntry& e) { return e.name == name; });
    return found == m_entries.end() ? nullptr : &*found;
}

} // namespace Sorvel::Test

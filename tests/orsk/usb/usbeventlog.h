#pragma once

#include <string>
#include <vector>

#include <wx/event.h>

#include "orsk/usb/result.h"

namespace Sorvel::Test {

// Records every event of the USB layer that reaches it, by name, in order.
class CUSBEventLog : public wxEvtHandler {
public:
    struct SEntry {
        std::string name;
        int port;
        std::string text;
        Orsk::USB::SResult result;
    };

    CUSBEventLog();

    std::vector<std::string> Names() const;
    // The names, then forgets them.
    std::vector<std::string> Take();
    const SEntry* Find(const std::string& name) const;

    std::vector<SEntry> m_entries;
};

} // namespace Sorvel::Test

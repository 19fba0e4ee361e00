#pragma once

#include <string>
#include <vector>

#include <wx/event.h>

namespace Sorvel::Test {

// Records what a USB port tells its owner: the event's name, its text and its value (-1
// for events without one), in order.
class CPortLog : public wxEvtHandler {
public:
    CPortLog();

    std::vector<std::string> m_names, m_texts;
    std::vector<int> m_values;

private:
    void Add(const std::string& name, const wxString& text, int value);
};

} // namespace Sorvel::Test

#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

namespace Orsk::Protocol {

// Texts on the instrument are single bytes in ISO-8859-1, converted the same way whatever
// the computer's locale. A character the instrument cannot hold (above U+00FF) goes out as
// '?', so one such character never blanks a whole text.
std::string ToInstrumentText(const wxString& text);
wxString FromInstrumentText(std::string_view bytes);

} // namespace Orsk::Protocol

#include "orsk/protocol/instrumenttext.h"

namespace Orsk::Protocol {

std::string ToInstrumentText(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar c : text) {
        const auto code = c.GetValue();
        bytes.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return bytes;
}

wxString FromInstrumentText(std::string_view bytes)
{
    wxString text;
    text.reserve(bytes.size());
    // wxUniChar from a char type would go through the locale; from a code point it does not.
    for (char byte : bytes)
        text.append(1, wxUniChar(static_cast<unsigned int>(static_cast<unsigned char>(byte))));
    return text;
}

} // namespace Orsk::Protocol

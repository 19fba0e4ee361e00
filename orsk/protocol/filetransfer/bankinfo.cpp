/*
 * Keeps a bank's name in two forms, the label as given and a copy usable as a path component.
 */
#include "orsk/protocol/filetransfer/bankinfo.h"

namespace Orsk::Protocol::FileTransfer {

void SBankInfo::SetName(const wxString& text)
{
    m_label = text;
    m_name = ToPathComponent(text);
}

wxString SBankInfo::ToPathComponent(const wxString& text)
{
    if (text.empty() || text == wxS(".")) {
        return wxS("_");
    }
    if (text == wxS("..")) {
        return wxS("__");
    }
    wxString result;
    result.reserve(text.length());
    for (const wxUniChar ch : text) {
        const auto code = ch.GetValue();
        // Each unsafe character is replaced by exactly one underscore, so the length stays the
        // same: "A/B" becomes "A_B".
        const bool unsafe = code < 0x20 || code == 0x7F || ch == wxS('/') || ch == wxS('\\');
        result += unsafe ? wxUniChar('_') : ch;
    }
    return result;
}

} // namespace Orsk::Protocol::FileTransfer

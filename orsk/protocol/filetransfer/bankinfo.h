#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::Protocol::FileTransfer {

// One bank of a partition: its number of locations, a name fit to be a file or folder
// name (backups write one folder per bank) and the label shown to the user.
struct SBankInfo {
    int32_t size = 0;

    // The label becomes the text as the instrument sent it, the name its safe path form.
    void SetName(const wxString& text);
    void SetLabel(const wxString& label) { m_label = label; }
    wxString GetName() const { return m_name; }
    wxString GetLabel() const { return m_label; }

    // Turns an instrument's name into one path component that stays inside its folder:
    // "/", "\", NUL and control characters become "_", and a name that is empty, "." or
    // ".." becomes underscores. Every other name comes out unchanged, so folders written
    // from earlier names still match.
    static wxString ToPathComponent(const wxString& text);

private:
    wxString m_name = wxS("Undefined");
    wxString m_label = wxS("Undefined");
};

} // namespace Orsk::Protocol::FileTransfer

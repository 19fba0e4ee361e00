#pragma once

#include <wx/dialog.h>

class wxTextCtrl;

// An information box for a text too long for a message box: the licence notices of the
// libraries would make one taller than many screens, its OK button out of reach. The text
// scrolls inside a box of fixed size; the first paragraph stands above it as the heading.
class CNoticeDialog : public wxDialog {
public:
    CNoticeDialog(wxWindow* parent, const wxString& caption, const wxString& text);

    wxString GetHeading() const { return m_heading; }
    const wxTextCtrl* GetTextCtrl() const { return m_body; }

private:
    wxString m_heading;
    wxTextCtrl* m_body = nullptr;
};

#pragma once

#include <array>

#include <wx/dialog.h>

#include "orsk/widget/logic/msglayout.h"

class wxButton;

namespace Orsk::Widget {

// The program's own message box: an optional stock icon, the text wrapped at a fixed width
// and up to four buttons (OK, Yes, No, Cancel) whose labels the caller may change. Used for
// questions whose buttons carry the caller's words. Modal; ShowModal answers wxID_OK,
// wxID_YES, wxID_NO or wxID_CANCEL, and closing the window answers as SMsgLayout says.
class CDlgMsg : public wxDialog {
public:
    CDlgMsg(wxWindow* parent, const wxString& message, const wxString& caption, long style);

    // Sets the label of a button the dialog has; nothing for one it lacks.
    void RelabelButton(SMsgLayout::EButton button, const wxString& label);
    // The button, or null when the dialog lacks it.
    wxButton* GetButton(SMsgLayout::EButton button) const { return m_buttons[button]; }
    const SMsgLayout& GetLayout() const { return m_layout; }
    const wxString& GetMessage() const { return m_message; }

private:
    void OnClose(wxCloseEvent& event);
    void OnButton(wxCommandEvent& event);

    std::array<wxButton*, SMsgLayout::BUTTON_COUNT> m_buttons{};
    SMsgLayout m_layout;
    wxString m_message;

    wxDECLARE_CLASS(CDlgMsg);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::Widget

#pragma once

#include <wx/string.h>

namespace Orsk::Widget {

// The name and help text a screen reader announces for a window whose own text says nothing
// useful (a button showing only a cross). The toolkit build here has no accessibility
// interface, so the owner keeps this beside the window and the texts stay readable as data.
class CAccessibleTexts {
public:
    enum EResult : int {
        RESULT_OK = 0,
        // Nothing of its own: the reader falls back to the window's text.
        RESULT_NOT_IMPLEMENTED = 1,
    };

    CAccessibleTexts(const wxString& name, const wxString& helpText) : m_name(name), m_helpText(helpText) {}

    EResult GetName(wxString& name) const { return Answer(m_name, name); }
    EResult GetHelpText(wxString& helpText) const { return Answer(m_helpText, helpText); }

private:
    static EResult Answer(const wxString& own, wxString& text)
    {
        if (own.empty())
            return RESULT_NOT_IMPLEMENTED;
        text = own;
        return RESULT_OK;
    }

    wxString m_name;
    wxString m_helpText;
};

} // namespace Orsk::Widget

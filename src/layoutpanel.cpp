/*
 * Looks the panel up by its XRC id; a missing one asserts and gives null.
 */
#include "src/layoutpanel.h"

#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

wxPanel* FindLayoutPanel(wxWindow& window, const char* name)
{
    auto* panel = XRCCTRL(window, name, wxPanel);
    wxCHECK_MSG(panel, nullptr, wxString::Format("The main window has no panel %s", name));
    return panel;
}

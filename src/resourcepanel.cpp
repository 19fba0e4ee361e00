/*
 * Fetches a named XRC panel, null when absent, and can empty it for reuse.
 */
#include "src/resourcepanel.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

wxPanel* FindResourcePanel(wxWindow& window, const char* name, bool destroyChildren)
{
    auto* panel = XRCCTRL(window, name, wxPanel);
    wxCHECK_MSG(panel, nullptr, wxString::Format("The resource has no panel %s", name));
    if (destroyChildren) {
        if (wxSizer* sizer = panel->GetSizer())
            sizer->Clear(true);
        // Takes the children that no sizer item held.
        panel->DestroyChildren();
    }
    return panel;
}

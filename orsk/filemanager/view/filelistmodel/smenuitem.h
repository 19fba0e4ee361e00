#pragma once

#include <vector>

#include <wx/string.h>

namespace Orsk::FileManager::View {

// One entry of a popup menu as plain data: a separator, a command (its id, label and
// whether it is enabled) or a submenu (id -1) with entries of its own.
struct SMenuItem {
    int id = -1;
    wxString label;
    bool enabled = true;
    bool separator = false;
    std::vector<SMenuItem> submenu;

    static SMenuItem Separator()
    {
        SMenuItem item;
        item.separator = true;
        return item;
    }
    static SMenuItem Command(int id, const wxString& label, bool enabled) { return {id, label, enabled, false, {}}; }
};

} // namespace Orsk::FileManager::View

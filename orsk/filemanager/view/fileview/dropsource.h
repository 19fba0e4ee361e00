#pragma once

#include <wx/dnd.h>
#include <wx/icon.h>

namespace Orsk::FileManager::View {

// The source of a drag of instrument files. The pointer carries a label of what is dragged
// (a file's name, or how many files), so that the user sees what moves.
class CDropSource : public wxDropSource {
public:
    CDropSource(wxDataObject& data, wxWindow* window, const wxString& label);

    // The picture under the pointer: the label in a framed box.
    static wxIcon MakeDragIcon(const wxString& label, const wxWindow& window);
};

} // namespace Orsk::FileManager::View

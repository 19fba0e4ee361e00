#pragma once

#include <wx/dnd.h>

namespace Orsk::FileManager::View {

// The source of a drag of instrument files: the toolkit's, with the default cursors.
class CDropSource : public wxDropSource {
public:
    CDropSource(wxDataObject& data, wxWindow* window) : wxDropSource(data, window) {}
};

} // namespace Orsk::FileManager::View

#pragma once

#include <wx/dnd.h>

class wxFileDataObject;

namespace Orsk::FileManager::View {

class IDListDataObject;

// The receiving side of a drop target: the file list it is installed on. Coordinates are
// client coordinates of the list's rows.
class IRecvDropControl {
public:
    virtual wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) = 0;
    virtual void OnLeave() = 0;
    virtual wxDragResult OnDropFiles(wxCoord x, wxCoord y, const wxFileDataObject& files, wxDragResult suggested) = 0;
    virtual wxDragResult OnDropIDs(wxCoord x, wxCoord y, const IDListDataObject& ids, wxDragResult suggested) = 0;

protected:
    ~IRecvDropControl() = default;
};

} // namespace Orsk::FileManager::View

#pragma once

#include <wx/dnd.h>

class wxFileDataObject;

namespace Orsk::FileManager::View {

class IDListDataObject;
class IRecvDropControl;

// The drop target of a file list: files of the computer (preferred) or instrument files
// of this program. It only fetches the data; the list decides what a drop means.
class CLibrarianDropTarget : public wxDropTarget {
public:
    // The receiver is the list the target is installed on; it outlives the target.
    explicit CLibrarianDropTarget(IRecvDropControl& receiver);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    void OnLeave() override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;

private:
    IRecvDropControl& m_receiver;
    wxFileDataObject* m_files;  // owned by the composite, which the target owns
    IDListDataObject* m_ids;
};

} // namespace Orsk::FileManager::View

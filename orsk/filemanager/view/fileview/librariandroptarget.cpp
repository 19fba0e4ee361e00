/*
 * Passes what is dragged over a list on to the receiver. Hovering and leaving are forwarded
 * unchanged, while a drop is first fetched into one of two data objects, and the receiver then
 * gets the one that was filled.
 */
#include "orsk/filemanager/view/fileview/librariandroptarget.h"

#include <wx/dataobj.h>

#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/filemanager/view/fileview/irecvdropcontrol.h"

namespace Orsk::FileManager::View {

CLibrarianDropTarget::CLibrarianDropTarget(IRecvDropControl& receiver)
    : m_receiver(receiver), m_files(new wxFileDataObject), m_ids(new IDListDataObject)
{
    // SetDataObject hands the composite to the target, and the composite deletes its two parts, so
    // the raw members must not be deleted here.
    auto* composite = new wxDataObjectComposite;
    composite->Add(m_files, true);
    composite->Add(m_ids);
    SetDataObject(composite);
}

wxDragResult CLibrarianDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested)
{
    return m_receiver.OnDragOver(x, y, suggested);
}

void CLibrarianDropTarget::OnLeave()
{
    m_receiver.OnLeave();
}

bool CLibrarianDropTarget::OnDrop(wxCoord, wxCoord)
{
    // Accepting here lets the toolkit go on to OnData; false would end the drop before its data is
    // fetched.
    return true;
}

// Data the drag data object refuses fails here, so nothing is moved or copied.
wxDragResult CLibrarianDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult suggested)
{
    if (!GetData())
        return wxDragNone;
    if (m_ids->TakeReceived())
        return m_receiver.OnDropIDs(x, y, *m_ids, suggested);
    return m_receiver.OnDropFiles(x, y, *m_files, suggested);
}

} // namespace Orsk::FileManager::View

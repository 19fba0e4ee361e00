/*
 * Turns a drag of selected rows into a drop source, or into a refusal shown by cursor and tip.
 * OnBeginDrag asks MakeDragData for the locations and, if it gets them, runs the whole drag before
 * it returns. The drag flag and count are valid only during that time, and DragLabel relies on the
 * count. A refusal instead captures the mouse, and OnMouse ends it when the left button is
 * released.
 */
#include "orsk/filemanager/view/fileview/rowdrag.h"

#include <algorithm>

#include <wx/cursor.h>
#include <wx/listctrl.h>

#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"
#include "orsk/filemanager/view/fileview/dropsource.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/filemanager/view/fileview/ifilelistrows.h"
#include "orsk/product/partition/countednoun.h"

namespace Orsk::FileManager::View {

CRowDrag::CRowDrag(IFileListRows& list, IFileListOwner& owner)
    : m_rows(list), m_list(list.GetListWindow()), m_owner(owner)
{
    m_list.Bind(wxEVT_LIST_BEGIN_DRAG, &CRowDrag::OnBeginDrag, this, IFileListRows::kListId);
    // The mouse reaches the window of the rows, not the list around it.
    wxWindow* rows = m_rows.GetRowsWindow();
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_UP,
                                   wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK,
                                   wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
    {
        rows->Bind(type, &CRowDrag::OnMouse, this);
        // While it shows a refusal the list holds the mouse itself.
        m_list.Bind(type, &CRowDrag::OnMouse, this);
    }
}

// There are three outcomes: data, null with a reason, and null with refusal left untouched when
// nothing draggable is selected. Callers therefore have to tell the last two apart by the text.
std::unique_ptr<IDListDataObject> CRowDrag::MakeDragData(wxString& refusal) const
{
    const CFileListModel& model = m_rows.GetModel();
    if (!model.IsOrganizeMode()) {
        refusal = "Enable organize mode to move or swap files.";
        return nullptr;
    }
    auto data = std::make_unique<IDListDataObject>(m_owner.GetPartitionIndex());
    for (long row = m_list.GetFirstSelected(); row != -1; row = m_list.GetNextSelected(row)) {
        const CItem& item = model.Row(static_cast<size_t>(row));
        // Placeholders are passed over without a refusal: three selected rows with one placeholder
        // among them drag two files.
        if (item.IsPlaceholder())
            continue;
        // In queue mode a single file with a transfer flag refuses the whole selection, so a drag
        // never moves just a part of it.
        if (model.IsQueueMode() && item.GetTransferFlag() != CItem::TRANSFER_NONE) {
            refusal = "Only downloaded " + model.GetFeatures().itemNoun + "s are allowed to be moved.";
            return nullptr;
        }
        data->AddLocation(item.GetBank(), item.GetLocation());
    }
    if (data->GetLocations().empty())
        return nullptr;
    return data;
}

void CRowDrag::OnBeginDrag(wxListEvent&)
{
    wxString refusal;
    std::unique_ptr<IDListDataObject> data = MakeDragData(refusal);
    if (!refusal.empty()) {
        ShowMoveRefusal(refusal);
        return;
    }
    if (data) {
        // Flag and count are set before the drag because DoDragDrop returns only once the drag is
        // over, and DragLabel, called for the source, already needs the count.
        m_isDragging = true;
        m_dragCount = static_cast<int32_t>(data->GetLocations().size());
        CDropSource source(*data, &m_list, DragLabel());
        // Files are moved unless the user asks for copies (Ctrl, on the drop side).
        source.DoDragDrop(wxDrag_DefaultMove);
    }
    // Reset here and not only in OnMouse, since the release that ends a drag may never arrive as a
    // mouse event of the list. An empty selection passes through here as well.
    m_isDragging = false;
    m_dragCount = 0;
}

wxString CRowDrag::DragLabel() const
{
    const CFileListModel& model = m_rows.GetModel();
    const long first = m_list.GetFirstSelected();
    // A count of 1 may still come from several selected rows, so the loop looks for the one that
    // is no placeholder: with a placeholder first and "Lead" second, the label is "Lead". Other
    // counts give the number with the noun.
    if (m_dragCount == 1 && first != -1) {
        for (long row = first; row != -1; row = m_list.GetNextSelected(row))
            if (!model.Row(static_cast<size_t>(row)).IsPlaceholder())
                return model.Row(static_cast<size_t>(row)).GetName();
    }
    return Product::CountedNoun(static_cast<size_t>(std::max(m_dragCount, 0)), model.GetFeatures().itemNoun);
}

void CRowDrag::ShowMoveRefusal(const wxString& text)
{
    m_refusalCapture = true;
    // With the mouse captured, the release reaches the list even if the pointer has left it;
    // otherwise the refusal cursor could stay.
    if (!m_list.HasCapture())
        m_list.CaptureMouse();
    m_list.SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
    m_owner.ShowTip(text);
}

void CRowDrag::OnMouse(wxMouseEvent& event)
{
    if (event.LeftUp() && m_refusalCapture) {
        if (m_list.HasCapture())
            m_list.ReleaseMouse();
        m_list.SetCursor(*wxSTANDARD_CURSOR);
        m_refusalCapture = false;
    }
    // Tests the button's state and not a release event, so a release that went unseen is noticed
    // at the next mouse event.
    if (m_isDragging && !event.LeftIsDown()) {
        m_isDragging = false;
        m_dragCount = 0;
    }
    // The handler only watches; without Skip the list would lose its own clicks, selection and
    // scrolling.
    event.Skip();
}

} // namespace Orsk::FileManager::View

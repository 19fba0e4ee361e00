#pragma once

#include <cstdint>
#include <memory>

#include <wx/event.h>
#include <wx/listbase.h>

class wxListView;

namespace Orsk::FileManager::View {

class IDListDataObject;
class IFileListOwner;
class IFileListRows;

// Dragging the selected files out of an instrument file list, and the refusal the pointer
// shows when they may not move.
class CRowDrag {
public:
    // Hears the drag start and the mouse of the list; the list and its owner outlive the
    // drag.
    CRowDrag(IFileListRows& list, IFileListOwner& owner);
    CRowDrag(const CRowDrag&) = delete;
    CRowDrag& operator=(const CRowDrag&) = delete;

    bool IsDragging() const { return m_isDragging; }
    int GetDragCount() const { return m_dragCount; }
    // The drag data of the selected files, or null with the reason in refusal.
    std::unique_ptr<IDListDataObject> MakeDragData(wxString& refusal) const;
    // What the pointer shows during a drag of the selection: the file's name, or how many.
    wxString DragLabel() const;

private:
    void OnBeginDrag(wxListEvent& event);
    // The refusal shows until the mouse button is let go.
    void ShowMoveRefusal(const wxString& text);
    void OnMouse(wxMouseEvent& event);

    IFileListRows& m_rows;
    wxListView& m_list;
    IFileListOwner& m_owner;
    bool m_isDragging = false;
    int32_t m_dragCount = 0;
    bool m_refusalCapture = false;
};

} // namespace Orsk::FileManager::View

#pragma once

#include <wx/defs.h>

class wxFont;
class wxListView;
class wxWindow;

namespace Orsk::FileManager::View {

class CAutoSelect;
class CFileListModel;
class CFileListSelection;

// What the parts of an instrument file list (its keys and context menu, the drag of its
// rows, the tooltip of its cut texts) need of the list that holds them: its window, its rows
// and their selection. The parts never see the list's class, so that the list's header is
// the only one that knows them all.
class IFileListRows {
public:
    // The id of the list window, by which its parts bind the list's events.
    static constexpr wxWindowID kListId = 30001;

    virtual ~IFileListRows() = default;

    // The list window: it posts the parts' events, pops up their menus and holds the mouse
    // while a drag is refused.
    virtual wxListView& GetListWindow() = 0;
    virtual CFileListModel& GetModel() const = 0;
    virtual CFileListSelection& GetSelection() = 0;
    virtual CAutoSelect& GetAutoSelect() = 0;
    // The row under a point of the rows' window, -1 for none.
    virtual long HitRow(wxCoord x, wxCoord y) const = 0;
    // The window that shows the rows, below the header.
    virtual wxWindow* GetRowsWindow() const = 0;
    // The font a row's texts are drawn in: bold while its file is in transfer.
    virtual wxFont GetRowFont(long row) const = 0;
};

} // namespace Orsk::FileManager::View

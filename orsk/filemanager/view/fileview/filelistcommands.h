#pragma once

#include <vector>

#include <wx/event.h>

#include "orsk/filemanager/view/filelistmodel/smenuitem.h"

class wxListView;

namespace Orsk::FileManager::View {

class IFileListCtrl;
class IFileListRows;

// What the user asks of an instrument file list by its keys and its context menu. Every
// command becomes an event for the list's owner; the list changes nothing on the
// instrument itself.
class CFileListCommands {
public:
    // Hears the keys, right clicks and menu commands of the list; the list and its owner
    // outlive the commands.
    CFileListCommands(IFileListRows& list, IFileListCtrl& owner);
    CFileListCommands(const CFileListCommands&) = delete;
    CFileListCommands& operator=(const CFileListCommands&) = delete;

    // The context menu for the present selection.
    std::vector<SMenuItem> BuildContextMenu() const;

private:
    void ShowContextMenu(const wxPoint& position);
    // The label of a relink entry: the text of the first selected file's dependency in the
    // slot.
    wxString DependencyItemText(const std::vector<long>& selected, int slot) const;
    void OnChar(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenu(wxCommandEvent& event);

    IFileListRows& m_rows;
    wxListView& m_list;
    IFileListCtrl& m_owner;
};

} // namespace Orsk::FileManager::View

#pragma once

#include "src/commands/windowcommand.h"

class IPartitionPage;

// The Edit and Instrument menus' commands that the current page carries out itself, from the
// menus and the toolbar: delete, rename, duplicate, select all, invert, find, clean, format
// and repair; and the page's sound-library pane taking the keyboard.
class CPageCommands : public CWindowCommand {
public:
    CPageCommands(ICommandHost& host, int renameTool, int deleteTool);

private:
    void OnDelete(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnDuplicate(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnInvertSelection(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnClean(wxCommandEvent& event);
    void OnFormat(wxCommandEvent& event);
    void OnRepair(wxCommandEvent& event);
    void OnSoundLibraryActivate(wxCommandEvent& event);
    // Carries out the command on the current page; nothing without one.
    template <typename Command>
    void OnCurrentPage(Command command) const;
};

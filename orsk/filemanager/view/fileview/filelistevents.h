#pragma once

#include <wx/event.h>

class wxWindow;

namespace Orsk::FileManager::View {

// The commands a file list hands to its owner: command events whose object is the list and
// whose id and integer carry one value (a row, a dependency slot, or 0). They travel up
// from the list through the librarian pane and the page to the main window.
wxDECLARE_EVENT(EVT_FILE_LIST_SELECTED, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_DESELECTED, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_SELECT_LATER, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_DESELECT_LATER, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_SELECT_IN_INSTRUMENT, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_UPLOAD, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_UPLOAD_TO_BUNDLE, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_DOWNLOAD, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_RESTORE, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_SUBSTITUTE, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_RELINK, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_RELINK_DEPENDENCY, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_RENAME, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_DUPLICATE, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_DELETE, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_DELETE_FROM_QUEUE, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_REFRESH, wxCommandEvent);
wxDECLARE_EVENT(EVT_FILE_LIST_PROGRAM_SELECTION, wxCommandEvent);

// Hands the list's owner one of these commands: queued, to be handled once the toolkit's
// present event is done, or at once.
void PostFileListEvent(wxWindow& list, wxEventType type, int value);
void SendFileListEvent(wxWindow& list, wxEventType type, int value);

} // namespace Orsk::FileManager::View

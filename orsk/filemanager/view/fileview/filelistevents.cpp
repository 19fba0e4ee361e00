/*
 * Defines the event types a file list uses to address its owner and the two ways of sending them,
 * queued or at once. Both put the same value in the event's id and integer and name the list as
 * its object.
 */
#include "orsk/filemanager/view/fileview/filelistevents.h"

#include <wx/window.h>

namespace Orsk::FileManager::View {

wxDEFINE_EVENT(EVT_FILE_LIST_SELECTED, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_DESELECTED, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_SELECT_LATER, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_DESELECT_LATER, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_SELECT_IN_INSTRUMENT, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_UPLOAD, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_UPLOAD_TO_BUNDLE, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_DOWNLOAD, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_RESTORE, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_SUBSTITUTE, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_RELINK, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_RELINK_DEPENDENCY, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_RENAME, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_DUPLICATE, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_DELETE, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_DELETE_FROM_QUEUE, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_REFRESH, wxCommandEvent);
wxDEFINE_EVENT(EVT_FILE_LIST_PROGRAM_SELECTION, wxCommandEvent);

void PostFileListEvent(wxWindow& list, wxEventType type, int value)
{
    // QueueEvent takes ownership of the event, so it must be on the heap and must not be touched
    // or deleted afterwards.
    auto* event = new wxCommandEvent(type, value);
    event->SetInt(value);
    event->SetEventObject(&list);
    list.GetEventHandler()->QueueEvent(event);
}

void SendFileListEvent(wxWindow& list, wxEventType type, int value)
{
    wxCommandEvent event(type, value);
    event.SetInt(value);
    event.SetEventObject(&list);
    // The handlers have run when this returns, so a caller must expect that they may have changed
    // the list's rows or selection.
    list.GetEventHandler()->ProcessEvent(event);
}

} // namespace Orsk::FileManager::View

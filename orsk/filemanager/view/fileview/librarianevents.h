#pragma once

#include <wx/event.h>

namespace Orsk::FileManager::View {

// What a librarian pane asks of the page and the main window: command events whose object
// is the pane, processed at once on it so that they travel upward.
wxDECLARE_EVENT(EVT_LIBRARIAN_ACTIVATED, wxCommandEvent);
wxDECLARE_EVENT(EVT_LIBRARIAN_UPDATED, wxCommandEvent);
// The pane shows another bank or category.
wxDECLARE_EVENT(EVT_LIBRARIAN_BANK_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(EVT_LIBRARIAN_RELINK, wxCommandEvent);
wxDECLARE_EVENT(EVT_LIBRARIAN_RELINK_DEPENDENCY, wxCommandEvent);
wxDECLARE_EVENT(EVT_LIBRARIAN_SUBSTITUTE, wxCommandEvent);
// Carries the full path of the local file that is to replace the selected one.
wxDECLARE_EVENT(EVT_LIBRARIAN_REPLACE_WITH_FILE, wxCommandEvent);

} // namespace Orsk::FileManager::View

#pragma once

#include <wx/event.h>

namespace Orsk::FileManager::View {

// What a partition page tells the main window: command events whose object is the page,
// queued on it so that they travel upward.
wxDECLARE_EVENT(EVT_PARTITION_ACTIVE_PANE, wxCommandEvent);
wxDECLARE_EVENT(EVT_PARTITION_TRANSFER_MODE, wxCommandEvent);
wxDECLARE_EVENT(EVT_PARTITION_SUBSTITUTE, wxCommandEvent);
wxDECLARE_EVENT(EVT_PARTITION_REPLACE_WITH_FILE, wxCommandEvent);
wxDECLARE_EVENT(EVT_PARTITION_SUBSTITUTE_WITH_CHOICE, wxCommandEvent);
wxDECLARE_EVENT(EVT_PARTITION_RELINK, wxCommandEvent);
wxDECLARE_EVENT(EVT_PARTITION_BUTTON1, wxCommandEvent);
wxDECLARE_EVENT(EVT_PARTITION_BUTTON2, wxCommandEvent);

} // namespace Orsk::FileManager::View

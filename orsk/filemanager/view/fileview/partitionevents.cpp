/*
 * Gives each partition page event its one definition, which is where wxWidgets assigns its unique
 * type number. An event added to the header needs its line here as well, or the program fails to
 * link.
 */
#include "orsk/filemanager/view/fileview/partitionevents.h"

namespace Orsk::FileManager::View {

wxDEFINE_EVENT(EVT_PARTITION_ACTIVE_PANE, wxCommandEvent);
wxDEFINE_EVENT(EVT_PARTITION_TRANSFER_MODE, wxCommandEvent);
wxDEFINE_EVENT(EVT_PARTITION_SUBSTITUTE, wxCommandEvent);
wxDEFINE_EVENT(EVT_PARTITION_REPLACE_WITH_FILE, wxCommandEvent);
wxDEFINE_EVENT(EVT_PARTITION_SUBSTITUTE_WITH_CHOICE, wxCommandEvent);
wxDEFINE_EVENT(EVT_PARTITION_RELINK, wxCommandEvent);
wxDEFINE_EVENT(EVT_PARTITION_BUTTON1, wxCommandEvent);
wxDEFINE_EVENT(EVT_PARTITION_BUTTON2, wxCommandEvent);

} // namespace Orsk::FileManager::View

/*
 * Defines the event types once for the whole program. Each gets its number at run time, so compare
 * them with == and not in a switch.
 */
#include "orsk/filemanager/view/fileview/librarianevents.h"

namespace Orsk::FileManager::View {

wxDEFINE_EVENT(EVT_LIBRARIAN_ACTIVATED, wxCommandEvent);
wxDEFINE_EVENT(EVT_LIBRARIAN_UPDATED, wxCommandEvent);
wxDEFINE_EVENT(EVT_LIBRARIAN_BANK_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_LIBRARIAN_RELINK, wxCommandEvent);
wxDEFINE_EVENT(EVT_LIBRARIAN_RELINK_DEPENDENCY, wxCommandEvent);
wxDEFINE_EVENT(EVT_LIBRARIAN_SUBSTITUTE, wxCommandEvent);
wxDEFINE_EVENT(EVT_LIBRARIAN_REPLACE_WITH_FILE, wxCommandEvent);

} // namespace Orsk::FileManager::View

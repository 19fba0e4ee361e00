#pragma once

#include <wx/string.h>

namespace Orsk::ProtocolManager {

// The three texts of a request that failed: the status-bar message and the title and text
// of the error box.
struct SQueueFailure {
    wxString message;
    wxString title;
    wxString detail;
};

} // namespace Orsk::ProtocolManager

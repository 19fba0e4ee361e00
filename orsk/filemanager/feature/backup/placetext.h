#pragma once

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class CPartition;
}

namespace Orsk::FileManager::Feature {

// The place as the user finds it in the file list, the bank's label and the location as its
// column shows it: "Bank D, location G"; "?" for a place not known.
wxString PlaceText(const CPartition* live, const Protocol::FileTransfer::SFileLocation& place);

} // namespace Orsk::FileManager::Feature

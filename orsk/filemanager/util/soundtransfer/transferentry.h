#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::Util {

// One file to put into the instrument once the sound library has it in its cache. The
// transfer helper only keeps and hands out these; its owner gives the fields their meaning.
struct STransferEntry {
    wxString name;           // the library item as the owner requested it
    bool substitute = false; // replace the instrument file at location, else transfer there
    // {-1, -1, -1}: the first free place of the file's partition.
    Protocol::FileTransfer::SFileLocation location;
    wxString partitionName;  // the target partition's name, as the owner chose it
    std::int64_t size = 0;   // the library's size of the item, in bytes
    // A substitute's: the name of the instrument file at location when it was asked for.
    wxString replacedName = {};
};

} // namespace Orsk::FileManager::Util

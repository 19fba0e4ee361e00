#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::Util {

// A file proposed for removal, as it was when the proposal was made. It holds no pointer
// into the live partition (a re-read replaces its files): before the file is deleted the
// live partition is asked again whether that location still holds this name and CRC.
struct SSuggestedFile {
    // An instrument file that uses the suggested one.
    struct SUser {
        wxString name;
        Protocol::FileTransfer::SFileLocation location;
    };

    Protocol::FileTransfer::SFileLocation location;
    wxString name;
    std::int32_t crc = 0;
    std::int64_t fileSize = 0;  // as the instrument lists it
    std::uint64_t size = 0;     // what it occupies: rounded up to whole blocks
    std::vector<SUser> users;

    int GetPartition() const { return location.partition; }
};

} // namespace Orsk::FileManager::Util

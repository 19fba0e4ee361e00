#pragma once

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::EndCheck {

// What one entry of a program must find at the end.
struct SExpectedPlay {
    enum EPlay : int {
        PLAY_UNCHECKED = 0,  // no dependency in the entry, or nothing the run promises
        PLAY_NOTHING = 1,
        PLAY_FILE = 2,       // the file at place
    };
    EPlay play = PLAY_UNCHECKED;
    Protocol::FileTransfer::SFileLocation place;
    wxString name;  // of the file at place, for the words
};

} // namespace Orsk::FileManager::EndCheck

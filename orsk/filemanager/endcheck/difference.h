#pragma once

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::EndCheck {

// How the instrument differs from the end a run had to reach.
enum EDifference : int {
    DIFFERENCE_FILE_MISSING = 0,     // no file of that name and content is there
    DIFFERENCE_FILE_MOVED = 1,       // the file is at another place of its partition
    DIFFERENCE_FILE_RENAMED = 2,     // the file is at its place under another name
    DIFFERENCE_FILE_CHANGED = 3,     // a file of that name is there with other content
    DIFFERENCE_FILE_UNEXPECTED = 4,  // a file is where none must be
    DIFFERENCE_PLAYS_NOTHING = 5,    // a program's entry finds no file where it must find one
    DIFFERENCE_PLAYS_OTHER = 6,      // a program's entry finds another file than it must
};

// One difference: its kind, the place it concerns (the program's for what a program plays)
// and the sentence that tells the user.
struct SDifference {
    EDifference kind = DIFFERENCE_FILE_MISSING;
    Protocol::FileTransfer::SFileLocation place;
    wxString text;
};

} // namespace Orsk::FileManager::EndCheck

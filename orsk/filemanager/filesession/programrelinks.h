#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::FileManager {

class CLivePartitions;

// The instrument keeps a program's list of sounds as it was written: a sound that changes
// place or name is lost to the programs that name that place or that name, and after a swap
// they play the other file. These are the lists that follow such a change, for each program
// whose list the session has read; the caller writes them after the change. GUI thread only.
struct SProgramRelink {
    Protocol::FileTransfer::SFileLocation program;  // where the program is once the change is made
    std::vector<Tavik::Protocol::FileTransfer::SDepSpec> dependencies;
};
using ProgramRelinks = std::vector<SProgramRelink>;

// The files at from[i] go to to[i], all at once (a swap lists both ways): each entry that
// names a place by location follows the file that was there, and a program that moves is
// written at its new place. A pair whose destination is not a whole place is left out.
ProgramRelinks FollowPlaces(const CLivePartitions& partitions,
                            const std::vector<Protocol::FileTransfer::SFileLocation>& from,
                            const std::vector<Protocol::FileTransfer::SFileLocation>& to);

// The file at renamed[i] takes names[i]: each entry that finds it by its old name names the
// new one; an entry that finds another file of the old name (a same-named file before it)
// stays. An entry by location that names the file's place takes the new name too.
ProgramRelinks FollowRenames(const CLivePartitions& partitions,
                             const std::vector<Protocol::FileTransfer::SFileLocation>& renamed,
                             const std::vector<wxString>& names);

} // namespace Orsk::FileManager

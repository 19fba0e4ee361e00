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

// A name whose first file (in bank and location order: the one a program that names it
// plays) is another one after a move, swap or rename: the sound moved behind a file of its
// name, a file of its name moved in front of it, or a new name put it behind or in front of
// another file of that name.
struct SNameShift {
    int partition = -1;
    wxString name;                                  // the name the programs play it by now
    Protocol::FileTransfer::SFileLocation played;  // where the file the name found is afterwards
};

// The shifts of the names of the files at from, the files going to to all at once.
std::vector<SNameShift> NameShifts(const CLivePartitions& partitions,
                                   const std::vector<Protocol::FileTransfer::SFileLocation>& from,
                                   const std::vector<Protocol::FileTransfer::SFileLocation>& to);

// The lists after a move, swap or rename, and which shifts they could not follow.
struct SFollowedPlaces {
    ProgramRelinks relinks;
    // For each shift, whether an entry finds its sound by that name and entries by place
    // cannot be written: the program would play the other file of the name.
    std::vector<bool> stranded;
};

// The files at from[i] go to to[i], all at once (a swap lists both ways): each entry that
// names a place by location follows the file that was there, and a program that moves is
// written at its new place. An entry that names a shifted name points at the place of the
// file it played when byPlace (the protocol writes entries by place), else it strands. A
// pair whose destination is not a whole place is left out.
SFollowedPlaces FollowPlaces(const CLivePartitions& partitions,
                             const std::vector<Protocol::FileTransfer::SFileLocation>& from,
                             const std::vector<Protocol::FileTransfer::SFileLocation>& to,
                             const std::vector<SNameShift>& shifts, bool byPlace);

// The shifts of the names programs may play the files at renamed[i] or their namesakes by,
// once those files take names[i] all at once: a name whose file is no longer the first of
// the name it then has (the new name puts it behind another file of that name, or a file
// taking its name comes in front of it).
std::vector<SNameShift> RenameShifts(const CLivePartitions& partitions,
                                     const std::vector<Protocol::FileTransfer::SFileLocation>& renamed,
                                     const std::vector<wxString>& names);

// The file at renamed[i] takes names[i]: each entry that finds it by its old name names the
// new one; an entry that finds another file of the old name (a same-named file before it)
// stays. An entry by location that names the file's place takes the new name too. An entry
// that names a shifted name points at the place of the file it played, under that file's
// name, when byPlace, else it strands.
SFollowedPlaces FollowRenames(const CLivePartitions& partitions,
                              const std::vector<Protocol::FileTransfer::SFileLocation>& renamed,
                              const std::vector<wxString>& names, const std::vector<SNameShift>& shifts,
                              bool byPlace);

} // namespace Orsk::FileManager

#pragma once

#include <string>
#include <vector>

namespace Orsk::FileSystem {

// What a sweep did: the native paths it removed and those it found but could not remove
// (they are tried again at the next start).
struct STempSweep {
    std::vector<std::string> removed;
    std::vector<std::string> leftOver;
};

// Removes from folder (not below it) the temporaries of processes that no longer run: the
// entries whose name carries an owner (CTempOwner) that is gone, that belong to this user and
// are plain files or folders (a folder with everything in it). Links are neither followed nor
// removed; the user's own files and the temporaries of a process that still runs (another
// instance of the program) stay. Nothing is removed when the system does not show whether a
// process runs.
STempSweep SweepTemporaries(const std::string& folder);

// The sweep at start-up: the given folders, then every folder written down in a journal
// (CTempJournal) of a process that no longer runs, in journalFolder; such a journal is
// removed once its folders were swept.
STempSweep SweepAfterCrash(const std::string& journalFolder, const std::vector<std::string>& folders);

} // namespace Orsk::FileSystem

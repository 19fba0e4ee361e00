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

// The sweep at start-up: removes what processes that no longer run left of their temporaries,
// exactly the paths their journals (CTempJournal) in journalFolder still hold, and then each
// such journal. A recorded file goes when it is this user's plain file, a recorded folder
// with everything in it; a link or anything else at a recorded path stays, and so does every
// file that is not recorded, whatever its name. The journals of processes that still run (a
// running instance, a tool) stay, and so do those another machine wrote into a shared home
// folder, whose processes this one cannot see: that machine's next start sweeps them. Nothing
// is removed when the system does not show whether a process runs.
STempSweep SweepAfterCrash(const std::string& journalFolder);

} // namespace Orsk::FileSystem

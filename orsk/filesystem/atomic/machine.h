#pragma once

#include <string>

namespace Orsk::FileSystem {

// The machine a process runs on and the boot it runs in: what a journal of temporaries
// (CTempJournal) records, so that a start tells the journals of its own machine, whose
// processes its process table shows, from those another machine wrote into a shared home
// folder, whose processes it cannot see.
struct SMachine {
    std::string host;   // the host name
    std::string id;     // the machine's id (/etc/machine-id), which outlives a renamed host
    std::string boot;   // the kernel's id of this boot: a process of another boot has ended

    // This machine and boot; read once.
    static const SMachine& Current();

    bool IsSameMachine(const SMachine& other) const { return host == other.host && id == other.id; }
    bool IsSameBoot(const SMachine& other) const { return IsSameMachine(other) && boot == other.boot; }
};

} // namespace Orsk::FileSystem

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace Orsk::FileSystem {

// The process that made a temporary file or folder. Every temporary of the program carries
// its owner at the front of its name, "sorvel-<pid>-<start>-" (after a "." for the hidden ones
// beside the user's files), where start is when the process began (in clock ticks since the
// system started), so that a later process that got the same id is not taken for it. A later
// start removes what an owner that no longer runs left behind, and only that.
class CTempOwner {
public:
    // This process; a forked child is an owner of its own.
    static CTempOwner Self();
    // The owner a file or folder name carries; nothing when the name is not of that shape.
    static std::optional<CTempOwner> FromName(const std::string& name);

    // What a temporary's name begins with.
    std::string Prefix(bool hidden) const;
    // The process still runs: its id is taken by a process that started when this one did
    // and has not ended (one that ended but was not yet waited for no longer uses anything).
    bool IsRunning() const;

    // The start time could be read (the system shows its processes); without it nobody can
    // tell whether an owner still runs.
    bool IsKnown() const { return m_start != 0; }
    pid_t GetPid() const { return m_pid; }
    std::uint64_t GetStart() const { return m_start; }

private:
    CTempOwner(pid_t pid, std::uint64_t start) : m_pid(pid), m_start(start) {}

    pid_t m_pid;
    std::uint64_t m_start;
};

} // namespace Orsk::FileSystem

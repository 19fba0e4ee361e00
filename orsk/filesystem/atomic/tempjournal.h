#pragma once

#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

#include "orsk/filesystem/atomic/machine.h"

namespace Orsk::FileSystem {

// The temporaries this process has made and not yet put in place or removed, each by its
// exact path, so that the start after a crash removes exactly those and nothing that merely
// looks like one. A path is written down before the temporary is made at it (a crash in
// between leaves a record of nothing, which costs nothing) and taken off once the temporary
// has taken its final name or is gone. One file per process in the journal folder, named like
// any temporary of its owner (CTempOwner) and ending in "journal"; it begins with the machine
// and boot it was written in (SMachine), since a home folder may be shared by machines whose
// processes this one cannot see. Records end with a NUL. Off until Open: the application
// opens it at start-up, after the sweep (see tempsweep.h); tests and tools that do not open
// it write nothing. Safe from any thread; a forked child writes a journal of its own.
class CTempJournal {
public:
    static CTempJournal& Get();

    // Journals go into folder (made when missing) from now on; false when it cannot be made.
    bool Open(const std::string& folder);
    // Writes nothing more. The journal goes when it holds nothing; otherwise it stays for the
    // next start, which removes what it holds.
    void Close();

    // Writes down the path a temporary is about to be made at (made absolute). Does nothing
    // while closed. A journal that cannot be written costs only the removal of that
    // temporary after a crash.
    void Record(const std::string& path);
    // Takes a recorded path off: its temporary took its final name, was removed, or was never
    // made there.
    void Forget(const std::string& path);

    // The name a journal of this process has: the owner's prefix and "journal".
    static std::string NameForSelf();
    // Whether a file name is that of a journal (of any owner).
    static bool IsJournalName(const std::string& name);

    // What a journal file holds.
    struct SContents {
        // It is a journal of this layout (an older build's lists folders, not temporaries).
        bool readable = false;
        SMachine machine;
        // The paths recorded and not taken off, in the order they were recorded.
        std::vector<std::string> paths;
    };
    static SContents Read(const std::string& path);

private:
    CTempJournal() = default;

    // This process's journal file, made with its header when it is not yet open (a forked
    // child starts its own); false when it cannot be.
    bool Reach();
    void Append(char kind, const std::string& path);

    std::mutex m_mutex;
    std::string m_folder;
    pid_t m_writer = 0;                 // the process the open file and records are of
    int m_fd = -1;
    off_t m_headerSize = 0;
    std::set<std::string> m_recorded;
};

} // namespace Orsk::FileSystem

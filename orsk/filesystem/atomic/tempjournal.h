#pragma once

#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>

namespace Orsk::FileSystem {

// Where this process makes temporaries, written down before the first one is made in a
// folder, so that the start after a crash also finds those beside the user's files (partial
// archives, reserved upload files) and not only those in the program's own folders. One
// file per process in the journal folder, named like any temporary of its owner
// (CTempOwner) and ending in "journal", holding the folders' native paths, each ended by a
// NUL. Off until Open: the application opens it at start-up, after the sweep (see
// tempsweep.h); tests and tools that do not open it write nothing. Safe from any thread.
class CTempJournal {
public:
    static CTempJournal& Get();

    // Journals go into folder (made when missing) from now on; false when it cannot be made.
    bool Open(const std::string& folder);
    // Writes nothing more; this process's journal stays until the next start sweeps it.
    void Close();
    // Writes folder down unless it already is; does nothing while closed. A journal that
    // cannot be written costs only the sweep of that folder after a crash.
    void Note(const std::string& folder);

    // The name a journal of this process has: the owner's prefix and "journal".
    static std::string NameForSelf();
    // Whether a file name is that of a journal (of any owner).
    static bool IsJournalName(const std::string& name);

private:
    CTempJournal() = default;

    std::mutex m_mutex;
    std::string m_folder;
    pid_t m_writer = 0;             // the process the noted folders are of (a fork starts anew)
    std::set<std::string> m_noted;
};

} // namespace Orsk::FileSystem

#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace Orsk::FileSystem {

struct SReplaceTarget;

// A new file in the folder of the file it is to become, for writing it whole before it takes
// that name. It is made exclusively, never through a link and never over anything already
// there, under a name nobody can foresee: its owner's hidden prefix (CTempOwner) + the
// target's name + "." + 16 characters drawn from the system's random source + suffix. Its
// path is written down in the CTempJournal before it is made, and taken off once it is
// committed or removed, so that the start after a crash removes it when this process has
// gone. It has mode 0600 until Commit gives it its final mode. Removing it
// (Remove, the destructor) removes only the file made here: whatever someone else has put at
// its name meanwhile is left alone. Native paths throughout; not for use from more than one
// thread at a time.
class CTemporaryFile {
public:
    // IsOk tells whether the file could be made (the folder must exist and be writable).
    CTemporaryFile(const std::string& target, const std::string& suffix);
    ~CTemporaryFile();
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    // The file is there, made here, and neither committed nor removed.
    bool IsOk() const { return !m_path.empty(); }
    const std::string& GetPath() const { return m_path; }
    // Open for reading and writing until Close, Commit or Remove; -1 then.
    int GetDescriptor() const { return m_fd; }

    // Writes everything or says how much went through (fewer bytes: the disk refused).
    std::size_t Write(const void* buffer, std::size_t size);
    // Closes the descriptor and keeps the file for a later Commit; false when the data
    // may not have been written (close reports deferred write errors).
    bool Close();

    // Makes the data durable when sync asks for it, gives the file the mode (and, where the
    // process may, the owner) of the file it replaces, or without one the mode of any new
    // file (0666 less the umask), and renames it to destination in one step: a link at
    // destination is replaced, not followed. Refused when the file at this object's name
    // is no longer the one made here. False on any failure; the file made here is then
    // removed.
    bool Commit(const std::string& destination, bool sync, const SReplaceTarget* replaced = nullptr);
    // Closes and removes the file, when the entry at its name is still the file made here.
    void Remove();
    // Closes the file and leaves it where it is, from now on the caller's; its path. It stays
    // in the journal: a crash before the caller put it in place removes it.
    std::string Release();

private:
    // A descriptor on the file made here: the open one, or the file opened anew (never
    // through a link) when it still is that file; -1 otherwise. owned tells whether the
    // caller must close it.
    int Reach(bool& owned) const;

    std::string m_path;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace Orsk::FileSystem

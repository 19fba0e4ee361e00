#pragma once

#include <wx/string.h>

namespace Orsk {

// The lock one run of the program holds so that a second start can tell it runs: a lock on
// an open file, which goes with the process however it ends, so that a run that crashed
// leaves nothing in the way of the next. The file holds the number of the process that has
// it, for whoever looks; it is written without a sync, which in a folder on the disk cost a
// start tens of milliseconds, and nothing reads it back.
class CInstanceLock {
public:
    enum EResult {
        LOCK_TAKEN,
        // Another holder has the file locked: another run of the program.
        LOCK_HELD_ELSEWHERE,
        // The file could not be opened or locked; nothing is held.
        LOCK_FAILED,
    };

    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Makes the file if there is none and locks it, letting go of any lock held before.
    EResult Take(const wxString& path);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // Why the last Take gave LOCK_FAILED, as the system words it ("Is a directory"); empty
    // after any other result.
    wxString GetFailure() const { return m_failure; }

private:
    int m_fd = -1;
    wxString m_failure;
};

} // namespace Orsk

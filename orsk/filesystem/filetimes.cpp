/*
 * Reads and sets file times through wxDateTime, reading by the toolkit and writing by a direct
 * system call.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <wx/datetime.h>
#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"

namespace Orsk::FileSystem {

bool GetFileTimes(const wxString& path, wxDateTime* access, wxDateTime* modification,
                  wxDateTime* creation)
{
    // Asked first because GetTimes logs an error for a path that is missing.
    if (!FileExists(path) && !DirExists(path))
        return false;
    return wxFileName(path).GetTimes(access, modification, creation);
}

wxDateTime GetModificationTime(const wxString& path)
{
    wxDateTime modification;
    if (!GetFileTimes(path, nullptr, &modification, nullptr))
        return wxDateTime();
    return modification;
}

bool SetFileTimes(const wxString& path, const wxDateTime& access, const wxDateTime& modification,
                  const wxDateTime& /*creation*/)
{
    const std::string native = NativePath(path);
    // Both times must be valid, since GetValue below may not be called on an invalid date.
    if (native.empty() || !access.IsValid() || !modification.IsValid())
        return false;
    // utimensat keeps the milliseconds, which the toolkit's own call would drop.
    const auto toTimespec = [](const wxDateTime& time) {
        const wxLongLong ms = time.GetValue();
        timespec spec {};
        spec.tv_sec = static_cast<time_t>((ms / 1000).GetValue());
        spec.tv_nsec = static_cast<long>((ms % 1000).GetValue()) * 1000000L;
        // Division truncates toward zero, but tv_nsec must lie in 0 to 999999999: -1500 ms gives
        // -1 s and -500000000 ns, which becomes -2 s and 500000000 ns.
        if (spec.tv_nsec < 0) {
            spec.tv_sec -= 1;
            spec.tv_nsec += 1000000000L;
        }
        return spec;
    };
    const timespec times[2] = {toTimespec(access), toTimespec(modification)};
    // With flags 0 a link is followed, so its target's times change.
    return ::utimensat(AT_FDCWD, native.c_str(), times, 0) == 0;
}

} // namespace Orsk::FileSystem

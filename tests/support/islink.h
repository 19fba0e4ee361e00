#pragma once

#include <sys/stat.h>
#include <wx/string.h>

namespace Sorvel::Test {

// Whether path is a symbolic link itself, whatever it points to (or whether it points anywhere).
inline bool IsLink(const wxString& path)
{
    struct stat info {};
    return ::lstat(path.fn_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace Sorvel::Test

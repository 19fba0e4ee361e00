#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileSystem {

wxStandardPaths& GetStandardPaths()
{
    static wxStandardPaths& paths = [] () -> wxStandardPaths& {
        wxStandardPaths& standard = wxStandardPaths::Get();
        standard.SetFileLayout(wxStandardPaths::FileLayout_XDG);
        return standard;
    }();
    return paths;
}

wxString GetTempDir()
{
    return wxFileName::GetTempDir();
}

wxString GetUserDataDir()
{
    return GetStandardPaths().GetUserDataDir();
}

wxString GetUserLocalDataDir()
{
    return GetStandardPaths().GetUserLocalDataDir();
}

} // namespace Orsk::FileSystem

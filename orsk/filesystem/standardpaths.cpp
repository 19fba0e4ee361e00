#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>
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

// The toolkit keeps only configuration files in the XDG folders; data go to
// $XDG_DATA_HOME (default ~/.local/share) too, in a folder named after the application.
wxString GetUserDataDir()
{
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.local/share";
    // The application may be a console one (the tests); wxTheApp would claim a GUI one.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    const wxString name = app ? app->GetAppName() : wxString("Sorvel");
    return base + "/" + name;
}

wxString GetUserLocalDataDir()
{
    return GetUserDataDir();
}

bool IsSameOrInside(const wxString& path, const wxString& folder)
{
    if (path.empty() || folder.empty())
        return false;
    wxFileName inner = wxFileName::DirName(path);
    wxFileName outer = wxFileName::DirName(folder);
    inner.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    outer.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxString a = inner.GetPath(wxPATH_GET_SEPARATOR);
    const wxString b = outer.GetPath(wxPATH_GET_SEPARATOR);
    return a.StartsWith(b);
}

} // namespace Orsk::FileSystem

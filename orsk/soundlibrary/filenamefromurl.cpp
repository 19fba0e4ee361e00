#include "orsk/soundlibrary/filenamefromurl.h"

namespace Orsk::SoundLibrary {

wxString FileNameFromUrl(const wxString& url)
{
    wxString name = url.AfterLast('/');
    if (name.empty() && url.Find('/') != wxNOT_FOUND)
        name = url.BeforeLast('/').AfterLast('/');
    if (name.EndsWith(wxS("upno")))
        name.Replace(wxS("_"), wxS(" "));
    return name;
}

wxString StripLibraryExtension(const wxString& name)
{
    const int dot = name.Find('.', true);
    return dot >= 2 ? name.Left(dot) : name;
}

} // namespace Orsk::SoundLibrary

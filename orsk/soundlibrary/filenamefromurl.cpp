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

bool IsSafeDownloadName(const wxString& name)
{
    constexpr size_t kMaxNameBytes = 255;
    if (name.empty() || name == wxS(".") || name == wxS("..")
        || name.utf8_string().size() > kMaxNameBytes)
        return false;
    for (const wxUniChar c : name) {
        const wxUint32 code = c.GetValue();
        if (code < 0x20 || (code >= 0x7f && code < 0xa0) || c == '?' || c == '#' || c == '/')
            return false;
    }
    return true;
}

bool IsSafeDownloadUrl(const wxString& url)
{
    return url.find_first_of(wxS("?#")) == wxString::npos && IsSafeDownloadName(FileNameFromUrl(url));
}

wxString StripLibraryExtension(const wxString& name)
{
    const int dot = name.Find('.', true);
    return dot >= 2 ? name.Left(dot) : name;
}

} // namespace Orsk::SoundLibrary

/*
 * Checks and builds the names of files under the cache's data folder: a plain name, or a key
 * folder, a slash and a plain name.
 */
#include "orsk/filemanager/filecache/cachefilename.h"

namespace Orsk::FileManager {

bool IsCacheExtension(const wxString& extension)
{
    for (const char* kind : {"upno", "usmp", "usmp3", "usmp4"})
        if (extension.IsSameAs(kind, false))
            return true;
    return false;
}

namespace {

constexpr size_t kFolderDigits = 16;

bool IsSafeFileName(const wxString& name)
{
    if (name.empty() || name == wxS(".") || name == wxS(".."))
        return false;
    for (const wxUniChar c : name) {
        const auto code = c.GetValue();
        if (code < 0x20 || code == 0x7f || code == '/' || code == '\\')
            return false;
    }
    return true;
}

} // namespace

bool IsSafeCacheName(const wxString& name)
{
    // The split is at the first slash, so a second one stays in the remainder and IsSafeFileName
    // refuses it: folders never nest deeper than one.
    const int slash = name.Find('/');
    if (slash == wxNOT_FOUND)
        return IsSafeFileName(name);
    return IsCacheFolderName(name.Left(size_t(slash))) && IsSafeFileName(name.Mid(size_t(slash) + 1));
}

wxString CacheFolderName(uint64_t key)
{
    // Zero padding gives the fixed length IsCacheFolderName demands: key 255 becomes
    // "00000000000000ff".
    return wxString::Format("%016llx", static_cast<unsigned long long>(key));
}

bool IsCacheFolderName(const wxString& name)
{
    if (name.length() != kFolderDigits)
        return false;
    for (const wxUniChar c : name) {
        const auto code = c.GetValue();
        // Upper-case digits are refused, which leaves each key one accepted spelling.
        if (!((code >= '0' && code <= '9') || (code >= 'a' && code <= 'f')))
            return false;
    }
    return true;
}

wxString CacheNameIn(const wxString& folder, const wxString& name)
{
    return folder.empty() ? name : folder + wxS("/") + name;
}

} // namespace Orsk::FileManager

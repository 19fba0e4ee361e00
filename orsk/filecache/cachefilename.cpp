/*
 * Two stateless tests on names: one matches an extension against a fixed list, the other refuses a
 * name at its first forbidden character.
 */
#include "orsk/filecache/cachefilename.h"

namespace Orsk::FileManager {

bool IsCacheExtension(const wxString& extension)
{
    for (const char* kind : {"upno", "usmp", "usmp3", "usmp4"})
        if (extension.IsSameAs(kind, false))
            return true;
    return false;
}

bool IsSafeCacheName(const wxString& name)
{
    // "." and ".." would pass the character loop, so they are refused whole.
    if (name.empty() || name == wxS(".") || name == wxS(".."))
        return false;
    for (const wxUniChar c : name) {
        const auto code = c.GetValue();
        if (code < 0x20 || code == 0x7f || code == '/' || code == '\\')
            return false;
    }
    return true;
}

} // namespace Orsk::FileManager

/*
 * Capitalises word starts in one pass over a copy, one flag carrying the state between characters.
 */
#include "orsk/util/util.h"

#include <wx/string.h>

namespace Orsk::Util {

wxString ToTitleCase(const wxString& text)
{
    wxString result(text);
    bool upperNext = true;
    for (auto it = result.begin(); it != result.end(); ++it) {
        const wxUniChar ch = *it;
        if (upperNext) {
            if (ch >= 'a' && ch <= 'z')
                *it = wxUniChar(ch.GetValue() - 'a' + 'A');
            // Cleared whatever the character was, so "1st" stays as it is.
            upperNext = false;
        } else if (ch == ' ') {
            upperNext = true;
        }
    }
    return result;
}

} // namespace Orsk::Util

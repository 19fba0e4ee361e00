/*
 * Scans a name from the front and returns the first character outside printable ISO-8859-1, or 0
 * when it reaches the end.
 */
#include "orsk/product/partition/shownletters.h"

namespace Orsk::Product {

wxUniChar FirstLetterNotShown(const wxString& name)
{
    for (const wxUniChar ch : name) {
        const auto code = ch.GetValue();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF)
            return ch;
    }
    return 0;
}

} // namespace Orsk::Product

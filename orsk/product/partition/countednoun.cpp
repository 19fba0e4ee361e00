/*
 * Makes a noun plural by adding "s" to each "/"-separated part, and puts the count in front where
 * asked.
 */
#include "orsk/product/partition/countednoun.h"

#include <wx/arrstr.h>

namespace Orsk::Product {

wxString NounForCount(size_t count, const wxString& noun)
{
    if (count == 1)
        return noun;
    wxString plural;
    // The 0 turns off wxSplit's escape character.
    for (const wxString& part : wxSplit(noun, '/', 0))
        plural << (plural.empty() ? "" : "/") << part << "s";
    return plural;
}

wxString CountedNoun(size_t count, const wxString& noun)
{
    return wxString::Format("%zu ", count) + NounForCount(count, noun);
}

} // namespace Orsk::Product

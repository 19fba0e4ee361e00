#pragma once

#include <wx/string.h>

namespace Orsk::Product {

// The first letter of a name that the instrument cannot store and show, 0 when there is
// none. The instrument keeps a name as one byte per letter in ISO-8859-1 and shows its
// printable letters, accents included ("Flügel Hall", "Señor Tango"); a control character,
// the codes 0x80 to 0x9F that a name garbled by another encoding brings, and any letter
// beyond the set ("€", "Ω") it cannot.
wxUniChar FirstLetterNotShown(const wxString& name);

} // namespace Orsk::Product

/*
 * Picks the address of the sound-library list, letting an environment variable override the
 * built-in one.
 */
#include "orsk/soundlibrary/listaddress.h"

#include <wx/utils.h>

namespace Orsk::SoundLibrary {

wxString GetListAddress()
{
    wxString address;
    if (wxGetEnv(wxString::FromAscii(kListAddressVariable), &address) && !address.empty())
        return address;
    return wxS(SORVEL_SOUND_LIBRARY_URL);
}

} // namespace Orsk::SoundLibrary

#pragma once

#include <wx/string.h>

namespace Orsk::Product {

// The maker's web address that messages point the user to. It is a build setting
// (SORVEL_MAKER_WEB_ADDRESS), not part of the program's texts.
wxString GetMakerWebAddress();

} // namespace Orsk::Product

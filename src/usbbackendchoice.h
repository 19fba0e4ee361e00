#pragma once

#include <memory>

#include <wx/string.h>

namespace Orsk::USB {
class IUSBBackend;
}

namespace Sorvel {

// Names the environment variable that starts the program against the virtual instrument:
// set to a product id it plugs in an instrument of that product, set to anything else a
// generic one. Unset, the program talks to real instruments.
inline constexpr const char* kVirtualInstrumentVariable = "SORVEL_VIRTUAL_INSTRUMENT";

// The backend for the given value of that variable (empty: real instruments).
std::unique_ptr<Orsk::USB::IUSBBackend> ChooseUSBBackend(const wxString& virtualInstrument);
// Makes every USB factory of the program use the backend the environment asks for.
void InstallUSBBackendChoice();

} // namespace Sorvel

#pragma once

#include <memory>

#include <wx/string.h>

namespace Orsk::USB {
class IUSBBackend;
}

namespace Sorvel {

// Names the environment variable that starts the program against the virtual instrument:
// set to a model's key ("brallo4") it plugs in that model, set to a product id the model of
// that id (or a generic instrument with that id), set to anything else a generic one. Unset,
// the program talks to real instruments.
inline constexpr const char* kVirtualInstrumentVariable = "SORVEL_VIRTUAL_INSTRUMENT";

// The backend for the given value of that variable (empty: real instruments). With a content
// folder the virtual instrument keeps what it holds in a folder below it, one per model,
// between runs; a new one starts with a few demo files.
std::unique_ptr<Orsk::USB::IUSBBackend> ChooseUSBBackend(const wxString& virtualInstrument,
                                                         const wxString& contentFolder = wxString());
// Makes every USB factory of the program use the backend the environment asks for.
void InstallUSBBackendChoice(const wxString& contentFolder = wxString());

} // namespace Sorvel

#pragma once

#include <memory>

#include <wx/string.h>

#include "src/commandline/virtualinstrumentvariable.h"

namespace Orsk::USB {
class IUSBBackend;
}

namespace Sorvel {

// Empty when the value of kVirtualInstrumentVariable is empty or names a virtual
// instrument; otherwise the message that refuses it: the value, then every model key with
// its product id and the range of product ids that are accepted.
wxString CheckVirtualInstrument(const wxString& value);

// The backend for the given value of that variable (empty: real instruments); null for a
// value CheckVirtualInstrument refuses. With a content folder the virtual instrument keeps
// what it holds in a folder below it, one per model, between runs; a new one starts with a
// few demo files.
std::unique_ptr<Orsk::USB::IUSBBackend> ChooseUSBBackend(const wxString& virtualInstrument,
                                                         const wxString& contentFolder = wxString());
// Makes every USB factory of the program use the backend the environment asks for.
void InstallUSBBackendChoice(const wxString& contentFolder = wxString());

} // namespace Sorvel

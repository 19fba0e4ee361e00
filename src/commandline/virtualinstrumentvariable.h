#pragma once

namespace Sorvel {

// Names the environment variable that starts the program against the virtual instrument:
// set to a model's key ("brallo4") it plugs in that model, set to a product id the model of
// that id (or a generic instrument with that id). Unset or empty, the program talks to real
// instruments. Any other value is refused when the program starts.
inline constexpr const char* kVirtualInstrumentVariable = "SORVEL_VIRTUAL_INSTRUMENT";

} // namespace Sorvel

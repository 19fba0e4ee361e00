#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "sim/instrumentprofile.h"

namespace Sim {

class CVirtualInstrument;

// The model of a virtual instrument as a person names it. Its key also names the folder
// where that model keeps its content, so that no two models share what they hold.
struct SModelChoice {
    std::string key;
    SInstrumentProfile profile;
};

// The model the text names: a model's key ("brallo4"); or a product id, 0 to 65535 in
// decimal, which names the first model with that id, else a generic instrument with that
// id (key "product-<id>"). Nothing for any other text: a mistyped key names no model.
std::optional<SModelChoice> ChooseModel(std::string_view text);

// What ChooseModel accepts, for the message that refuses another text: every model key
// with its product id ("generic (99), varro4-ftv7 (36), ..."), in lines of at most
// lineWidth characters, each starting with indent.
std::string ListModelChoices(std::string_view indent, size_t lineWidth);

// Keeps the instrument's content in the model's own folder below the root, named after
// its key: a model finds again what it held and never what another model holds. An empty
// text on success, otherwise the reason (CVirtualInstrument::PersistTo).
std::string PersistModelContent(CVirtualInstrument& instrument, const SModelChoice& model, const wxString& root);

} // namespace Sim

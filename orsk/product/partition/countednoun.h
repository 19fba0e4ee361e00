#pragma once

#include <cstddef>

#include <wx/string.h>

namespace Orsk::Product {

// A count and its noun as a text reads them: "1 program", "2 programs", "0 programs". A
// "/"-joined list of nouns counts each of them ("2 programs/synth programs").
wxString CountedNoun(size_t count, const wxString& noun);

// The noun alone, plural unless the count is one.
wxString NounForCount(size_t count, const wxString& noun);

} // namespace Orsk::Product

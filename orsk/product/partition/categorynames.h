#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::Product {

// The names of the program and sound category ids that models give their partitions
// (ids 0 to 46; 17 "None" is the entry for files without a category). -1 gives an empty
// text, any other unknown id "Undefined".
wxString GetCategoryName(int32_t id);

} // namespace Orsk::Product

#pragma once

#include <wx/string.h>

namespace Orsk::Product {

// The format of the sample container a file's headers announce: 0 when the file cannot be
// read or is no sample file, 1 to 4 for the four formats.
unsigned PeekSampleFormat(const wxString& path);

} // namespace Orsk::Product

#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::Product {

// How locations laid out in rows of a fixed length are labelled: the row, counted from
// firstRow, and the place in the row, counted from 1, written with format (two unsigned
// numbers). Rows of five from 1 read 11 to 15, 21 ...; with "%02u:%u" 01:1 to 01:5, 02:1 ...
struct SLocationRows {
    uint32_t rowLength;
    const char* format = "%u%u";
    uint32_t firstRow = 1;

    wxString Format(uint32_t location) const;
};

} // namespace Orsk::Product

/*
 * Turns a location counted from 0 into a row and place label.
 */
#include "orsk/product/partition/slocationrows.h"

namespace Orsk::Product {

wxString SLocationRows::Format(uint32_t location) const
{
    // With rowLength 5 and firstRow 1, location 7 gives row 2, place 3; rowLength must not be 0.
    return wxString::Format(format, location / rowLength + firstRow, location % rowLength + 1);
}

} // namespace Orsk::Product

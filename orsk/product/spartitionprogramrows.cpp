/*
 * Labels a program's location by its row and its place in the row, both counted from 1.
 */
#include "orsk/product/spartitionprogramrows.h"

namespace Orsk::Product {

// The row length must not be 0, since FormatLocation divides by it.
SPartitionProgramRows::SPartitionProgramRows(const CFileSpec& spec, uint32_t rowLength)
    : SPartitionProgram(spec), m_rowLength(rowLength)
{
}

wxString SPartitionProgramRows::FormatLocation(uint32_t location) const
{
    // With rows of 5, location 7 gives 7 / 5 + 1 = 2 and 7 % 5 + 1 = 3, so "23".
    return wxString::Format("%u%u", location / m_rowLength + 1, location % m_rowLength + 1);
}

} // namespace Orsk::Product

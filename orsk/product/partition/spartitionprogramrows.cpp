/*
 * Labels program locations through the row layout it copies at construction, so the caller's
 * SLocationRows need not outlive it.
 */
#include "orsk/product/partition/spartitionprogramrows.h"

namespace Orsk::Product {

SPartitionProgramRows::SPartitionProgramRows(const CFileSpec& spec, const SLocationRows& rows)
    : SPartitionProgram(spec), m_rows(rows)
{
}

wxString SPartitionProgramRows::FormatLocation(uint32_t location) const
{
    return m_rows.Format(location);
}

} // namespace Orsk::Product

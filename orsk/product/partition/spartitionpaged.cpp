/*
 * Labels program locations by page and place, using the page size given at construction.
 */
#include "orsk/product/partition/spartitionpaged.h"

namespace Orsk::Product {

SPartitionPaged::SPartitionPaged(int32_t id, const wxString& name, const wxString& noun,
                                 const CFileSpec& spec, uint32_t perPage)
    : SPartitionUserE2P(id, name, noun, spec), m_perPage(perPage)
{
}

wxString SPartitionPaged::FormatLocation(uint32_t location) const
{
    // With five per page, location 7 reads 23; m_perPage must not be 0.
    return wxString::Format("%u%u", location / m_perPage + 1, location % m_perPage + 1);
}

} // namespace Orsk::Product

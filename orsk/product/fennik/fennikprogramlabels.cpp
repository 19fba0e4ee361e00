// The location labels of the Fennik program partitions.
#include "orsk/product/fennik/partitionprogramf3.h"
#include "orsk/product/fennik/partitionprogramf4.h"

namespace Orsk::Product {

wxString CPartitionProgramF3::FormatLocation(uint32_t location) const
{
    return wxString::Format("%u%c", location / 2 + 1, static_cast<char>('A' + location % 2));
}

wxString CPartitionProgramF4::FormatLocation(uint32_t location) const
{
    return wxString::Format("%02u:%u", location / 4 + 1, location % 4 + 1);
}

} // namespace Orsk::Product

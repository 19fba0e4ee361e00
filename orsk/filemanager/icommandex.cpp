/*
 * Answers a partition's name through the virtual GetPartition, turning a null partition into an
 * empty string.
 */
#include "orsk/filemanager/icommandex.h"

#include "orsk/filemanager/partition.h"

namespace Orsk::FileManager {

wxString ICommandEx::GetPartitionName(int index) const
{
    const CPartition* live = GetPartition(index);
    return live ? live->GetName() : wxString();
}

} // namespace Orsk::FileManager

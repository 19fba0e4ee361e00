/*
 * Rewrites each placed file's data to carry its dependencies, then sets the size to the new
 * length.
 */
#include "sim/contentdependencies.h"

namespace Sim {

void NameDependenciesInData(SPartitionProfile& partition)
{
    for (SPlacedFile& placed : partition.content) {
        placed.file.data = WithDependencies(placed.file.data, placed.file.dependencies);
        placed.file.size = static_cast<uint32_t>(placed.file.data.size());
    }
}

} // namespace Sim

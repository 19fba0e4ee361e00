/*
 * Works out the erase blocks a file takes and matches kinds and versions against the partition's
 * list.
 */
#include "sim/partitionprofile.h"

#include <algorithm>

namespace Sim {

uint32_t SPartitionProfile::BlocksFor(uint32_t size) const
{
    // Summed in 64 bits so that a size near the 32-bit limit cannot wrap. Rounded up, 5000 bytes
    // take 2 blocks of 4096; a block size of 0 counts as 1 to avoid dividing by zero.
    const uint64_t bytes = uint64_t{size} + fileOverhead;
    const uint64_t unit = eraseBlockSize ? eraseBlockSize : 1;
    return static_cast<uint32_t>((bytes + unit - 1) / unit);
}

bool SPartitionProfile::TakesKind(uint32_t typeCode) const
{
    return kinds.empty() ||
           std::any_of(kinds.begin(), kinds.end(), [&](const SAcceptedKind& kind) { return kind.typeCode == typeCode; });
}

bool SPartitionProfile::TakesVersion(uint32_t typeCode, uint32_t version) const
{
    return kinds.empty() || std::any_of(kinds.begin(), kinds.end(), [&](const SAcceptedKind& kind) {
               return kind.typeCode == typeCode && version >= kind.minVersion && version <= kind.maxVersion;
           });
}

} // namespace Sim

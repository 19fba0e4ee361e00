#include "sim/partitionprofile.h"

namespace Sim {

uint32_t SPartitionProfile::BlocksFor(uint32_t size) const
{
    const uint64_t bytes = uint64_t{size} + fileOverhead;
    const uint64_t unit = eraseBlockSize ? eraseBlockSize : 1;
    return static_cast<uint32_t>((bytes + unit - 1) / unit);
}

} // namespace Sim

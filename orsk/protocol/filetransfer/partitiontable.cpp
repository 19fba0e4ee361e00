#include "orsk/protocol/filetransfer/partitiontable.h"

namespace Orsk::Protocol::FileTransfer {

// A unit of 0 asks for no rounding.
uint32_t CPartitionTable::BlockSizeForOpen(uint32_t maxBlockSize) const
{
    const uint32_t unit = Open().transferUnit;
    return unit == 0 ? maxBlockSize : maxBlockSize - maxBlockSize % unit;
}

} // namespace Orsk::Protocol::FileTransfer

#include "orsk/protocol/filetransfer/spartitioninfo.h"

#include <algorithm>

namespace Orsk::Protocol::FileTransfer {

size_t SPartitionInfo::RealBankCount() const
{
    return std::min<size_t>(bankCount, kMaxBanks);
}

int64_t SPartitionInfo::GetLocationCount() const
{
    int64_t total = 0;
    for (size_t bank = 0; bank < RealBankCount(); ++bank) {
        // A size above 2^31 - 1 from the instrument arrives negative; it counts as no room.
        total += std::max<int32_t>(banks[bank].size, 0);
    }
    return total;
}

} // namespace Orsk::Protocol::FileTransfer

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/bankinfo.h"

namespace Orsk::Protocol::FileTransfer {

// One partition as the instrument describes it: the partition list fills the properties,
// flags, name and banks, each partition state the usage counters. The counts come from the
// instrument and are not to be trusted: read the banks through RealBankCount, never by
// bankCount alone.
struct SPartitionInfo {
    static constexpr size_t kMaxBanks = 32;
    static constexpr size_t kFlagCount = 14;
    static constexpr size_t kUsageCount = 5;

    // The capability flags the program gives a meaning to; the others are passed on.
    enum EFlag : size_t {
        FLAG_LOCATIONS_FROM_ONE = 0,    // location 0 is never used
        FLAG_FREE_FORM = 0,             // the same flag as the download checks read it: any
                                        // file is accepted and no download check applies
        FLAG_DUPLICATE_NAMES = 7,       // several files may share a name
        FLAG_TIME_COMPARE = 9,          // local and instrument files are compared by time too
        FLAG_DELETED_AWAITS_CLEAN = 10, // a deleted file's blocks stay taken until a clean
        FLAG_DEPENDENCIES = 11,         // files carry dependency lists
        FLAG_CRC_VALID = 12,            // file information carries a CRC: files are cacheable
        FLAG_LOCATION_COUNTED = 13,     // space counted in locations, not bytes (wire flag 10)
    };

    // The usage counters in the order of the partition-state reply; all count erase blocks
    // except the first, which counts files. Plain signed counts: the program's own
    // bookkeeping may take one below zero for a while (a file planned, then dropped) and
    // must come back to the same value.
    enum EUsage : size_t {
        USAGE_FILES = 0,
        USAGE_FREE_BLOCKS = 1,
        USAGE_USED_BLOCKS = 2,
        USAGE_DELETED_BLOCKS = 3,  // freed by deletions, to be erased before reuse
        USAGE_OTHER_BLOCKS = 4,    // counted into what a format erases
    };

    int32_t index = -1;
    uint32_t bankCount = 0;
    uint32_t eraseBlockSize = 0;
    uint32_t secondProperty = 0;  // the per-file overhead in bytes of the block counts
    uint32_t transferUnit = 0;
    uint32_t maxNameLength = 0;
    std::array<uint8_t, kFlagCount> flags{};
    wxString name = wxS("Undefined");
    std::array<SBankInfo, kMaxBanks> banks{};
    std::array<int32_t, kUsageCount> usage{};

    bool HasFlag(EFlag flag) const { return flags[flag] != 0; }
    // The banks that exist: bankCount, but never more than there are bank records.
    size_t RealBankCount() const;
    // The sum of the sizes of the real banks; the partition's capacity in locations.
    int64_t GetLocationCount() const;
};

} // namespace Orsk::Protocol::FileTransfer

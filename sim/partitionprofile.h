#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/storedfile.h"

namespace Sim {

struct SBankProfile {
    std::string name;
    uint32_t size = 0;  // locations
};

// One storage partition as an instrument model lays it out: what the partition list and
// bank list report, how large it is, and what it holds when the instrument is new.
struct SPartitionProfile {
    // The capability flags in the order of the partition record.
    enum EFlag {
        FLAG_DUPLICATE_NAMES = 7,        // several files may share a name
        FLAG_BASIC_10 = 9,
        FLAG_DELETED_AWAITS_CLEAN = 10,  // a deleted file's blocks stay taken until a clean
        FLAG_DEPENDENCIES = 11,          // files carry dependency lists
        FLAG_CRC_VALID = 12,             // the file information carries a valid CRC
        FLAG_COUNT = 13,
    };

    std::string name;
    uint32_t eraseBlockSize = 4096;  // bytes per erase block
    uint32_t fileOverhead = 0;       // bytes added to every file before its blocks are counted
    uint32_t transferUnit = 1;       // write blocks other than the last are a multiple of it
    uint32_t maxNameLength = 32;     // characters
    std::array<bool, FLAG_COUNT> flags{};
    std::vector<SBankProfile> banks;  // at most 32
    uint32_t blockCount = 1024;       // erase blocks of the whole partition
    uint32_t reservedBlocks = 0;      // blocks no file can take (the fifth usage counter)
    uint32_t convertedVersion = 0;    // the format version a conversion brings an older file
                                      // to; 0: a conversion leaves the version
    std::vector<SPlacedFile> content;

    bool Flag(EFlag flag) const { return flags[flag]; }
    // Erase blocks a file of this many bytes takes.
    uint32_t BlocksFor(uint32_t size) const;
};

} // namespace Sim

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/storedfile.h"

namespace Sim {

// The type code of a kind's four characters, the first most significant; shorter codes
// end in zero bytes.
constexpr uint32_t KindCode(std::string_view code)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | (i < code.size() ? static_cast<uint8_t>(code[i]) : 0u);
    return value;
}

// A file kind a partition takes: its type code and the format versions it takes of it.
struct SAcceptedKind {
    uint32_t typeCode = 0;
    uint32_t minVersion = 0;
    uint32_t maxVersion = UINT32_MAX;
};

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
        FLAG_TIME_COMPARE = 8,           // files are compared by their times too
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
    std::vector<SAcceptedKind> kinds;  // none: the partition takes every kind and version
    std::vector<SPlacedFile> content;

    bool Flag(EFlag flag) const { return flags[flag]; }
    bool TakesKind(uint32_t typeCode) const;
    bool TakesVersion(uint32_t typeCode, uint32_t version) const;
    // Erase blocks a file of this many bytes takes.
    uint32_t BlocksFor(uint32_t size) const;
};

} // namespace Sim

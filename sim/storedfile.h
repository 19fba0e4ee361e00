#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/bytes.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Sim {

// Where a file starts within a partition.
struct SFileKey {
    int32_t bank = -1;
    int32_t location = -1;

    auto operator<=>(const SFileKey&) const = default;
};

// One file the instrument holds: its bytes and the metadata the file information reports.
// A file exists from its creation on; until every declared byte has been written it is
// incomplete.
struct SStoredFile {
    static constexpr uint32_t kBroken = 2;
    static constexpr uint32_t kUnsupportedVersion = 3;
    static constexpr uint32_t kUnsupportedFormat = 5;

    std::string name;  // 8-bit ISO-8859-1
    uint32_t typeCode = 0;  // first character most significant
    uint32_t fileVersion = 0;
    uint32_t time = 0xFFFFFFFF;  // seconds since 1970 UTC; all bits set: none
    int32_t category = -1;
    uint32_t locationCount = 1;
    uint32_t fileStatus = 0;  // 0 ok, 2 broken (its checksum fails: the instrument cannot read
                              // it), 3 a version the partition does not take, 5 data the
                              // instrument cannot read
    uint32_t size = 0;        // declared at creation
    Bytes data;               // size bytes once complete
    std::vector<Tavik::Protocol::FileTransfer::SDepSpec> dependencies;

    bool IsComplete() const { return data.size() == size; }
    // The CRC-32 of the bytes held.
    uint32_t Crc() const;
};

// A file of a profile's initial content, with where it lies.
struct SPlacedFile {
    SFileKey key;
    SStoredFile file;
};

} // namespace Sim

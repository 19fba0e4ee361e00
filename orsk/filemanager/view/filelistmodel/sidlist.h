#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Protocol::FileTransfer {
struct SPartitionInfo;
}

namespace Orsk::FileManager::View {

// The instrument files of one drag, as they travel between lists: one partition and the
// (bank, location) of each file. On the wire, 32-bit signed big-endian values: the
// partition, the count n, then n pairs of bank and location; 8 n + 8 bytes in all.
//
// Data that arrives from a drag may come from another program: Decode refuses what does
// not hold together, and CheckAgainst what does not exist in the partition a drop would
// change, so that no command is ever made from such data.
struct SIDList {
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    enum EDecodeResult {
        DECODE_OK = 0,
        DECODE_TOO_SHORT = 1,        // fewer than the 8 bytes of partition and count
        DECODE_NEGATIVE_COUNT = 2,
        DECODE_LENGTH_MISMATCH = 3,  // the length is not that of count pairs
    };

    int32_t partition = -1;
    std::vector<SFileLocation> locations;  // each carries the partition

    void Add(int32_t bank, int32_t location);

    size_t EncodedSize() const { return 8 * locations.size() + 8; }
    // Writes EncodedSize bytes.
    void Encode(uint8_t* buffer) const;
    std::vector<uint8_t> Encode() const;

    // Reads data of a drag. The locations are emptied first; a length that is not that of
    // the count in whole 8-byte units (up to 7 bytes of padding are taken), a negative
    // count or fewer than 8 bytes leave them empty. The partition is read whenever there
    // are 8 bytes.
    EDecodeResult Decode(const void* data, size_t length);

    // Whether every location lies in the partition as described: the partition index is
    // the description's, each bank exists and each location lies inside its bank.
    bool CheckAgainst(const Protocol::FileTransfer::SPartitionInfo& info) const;

    static wxString GetResultText(EDecodeResult result);
};

} // namespace Orsk::FileManager::View

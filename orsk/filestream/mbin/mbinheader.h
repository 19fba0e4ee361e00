#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "orsk/filestream/mbin/streamresult.h"

namespace Orsk::Stream {
class IInput;
}

namespace Orsk::FileStream {

// The header of an MBIN container, little-endian on disk:
//   0 "MBIN", 4 header version (0 or 1), 8 type code (4 bytes, NUL-padded),
//   12 bank (16 bits), 14 location (16 bits, signed), 16 category, 20 file version,
//   24 CRC-32 of the payload and 28..43 zero (version 1 only).
// Version 0 ends the file with the CRC-16 of every byte before it; version 1 has no
// trailer. The payload lies between header and trailer.
struct SMBINHeader {
    static constexpr size_t kSizeV0 = 24;
    static constexpr size_t kSizeV1 = 44;
    static constexpr size_t kTrailerSizeV0 = 2;
    // A version-0 header and its trailer around an empty payload.
    static constexpr int64_t kMinFileSize = kSizeV0 + kTrailerSizeV0;

    std::array<uint8_t, 4> magic = {'M', 'B', 'I', 'N'};
    uint32_t headerVersion = 0;
    std::array<uint8_t, 4> type = {};
    uint16_t bank = 0;
    int16_t location = 0;
    int32_t category = 0;
    int32_t version = 0;
    uint32_t crc = 0;

    size_t Size() const { return headerVersion == 1 ? kSizeV1 : kSizeV0; }
    size_t TrailerSize() const { return headerVersion == 1 ? 0 : kTrailerSizeV0; }
    bool HasMagic() const;

    // bytes holds Size() bytes (at least the 24 of version 0).
    void Decode(const uint8_t* bytes);
    void Encode(std::array<uint8_t, kSizeV1>& bytes) const;
};

// Reads and checks the header at the start of a raw file stream: 17 when the file is
// shorter than its header and trailer, 7 wrong magic, 8 header version above 1.
EResult ReadMBINHeader(Stream::IInput& stream, SMBINHeader& header);

// Whether the file is an MBIN container: it starts with the magic, whatever follows (an
// unsupported header version, or too few bytes for the header).
bool IsBINStream(Stream::IInput& stream);

} // namespace Orsk::FileStream

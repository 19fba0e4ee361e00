#pragma once

#include <cstddef>
#include <cstdint>

#include "orsk/filestream/result.h"

namespace Orsk::Stream {
class IInput;
}

namespace Orsk::FileStream {

// The header of a USP sound file, big-endian: "MUSP", a format code and the byte sum of
// everything from offset 22 on; then a block at 22 with the content code (22), the bank
// (24), the minor version digit (26) and the location plus one (124). The same header
// opens the payload of MBIN containers of type "usp" or "upno".
struct SUSPHeader {
    static constexpr size_t kHeadSize = 22;
    static constexpr int64_t kBlockOffset = 22;
    static constexpr size_t kBlockSize = 103;
    // Head and block: a file must hold both to be judged at all.
    static constexpr int64_t kMinFileSize = kBlockOffset + kBlockSize;

    bool magicOk = false;
    uint16_t formatCode = 0;
    uint32_t checksum = 0;
    uint16_t contentCode = 0;
    uint8_t bank = 0;
    uint8_t minorDigit = 0;
    uint8_t locationPlusOne = 0;

    bool HasAcceptedFormat() const;
    bool HasAcceptedContent() const;
    // 4, 5 or 6 for format codes 440, 450 and 464 read as decimal digits; 0 for others.
    int MajorVersion() const;
};

// Reads the head only (position kept); false when its 22 bytes are not there.
bool ReadUSPHead(Stream::IInput& stream, SUSPHeader& header);
// Reads head and block (position kept): 17 when the stream is shorter than both, 11
// when they cannot be read.
EResult ReadUSPHeader(Stream::IInput& stream, SUSPHeader& header);

// Magic and format code match; neither content code nor checksum is looked at.
bool IsUSPStream(Stream::IInput& stream);

// For a USP file carried as an MBIN payload: 7 wrong magic (also a payload too short for
// it), 8 format or content code not accepted (also a payload too short for the header);
// 0 with the bank byte.
EResult ReadUSPBank(Stream::IInput& stream, int* bank);
// As ReadUSPBank, and 8 for a format without a version number; 0 with the major digit
// times 100 plus ten times the minor digit.
EResult ReadUSPVersion(Stream::IInput& stream, int* version);

} // namespace Orsk::FileStream

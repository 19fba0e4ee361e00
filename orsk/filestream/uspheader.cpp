/*
 * Decodes the USP header in two reads, the head at 0 and the block at 22, and keeps reading apart
 * from judging the codes. The type check needs the head alone; the payload readers take both parts
 * and translate what they find into their own result codes. Bank and version are handed out on
 * success only.
 */
#include "orsk/filestream/uspheader.h"

#include <array>
#include <cstring>

#include "orsk/stream/iinput.h"
#include "orsk/stream/readat.h"

namespace Orsk::FileStream {

namespace {

uint16_t GetBigEndian16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

uint32_t GetBigEndian32(const uint8_t* p)
{
    // Each byte is widened before it is shifted, since 0x80 or more shifted by 24 would not fit a
    // signed int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool IsOneOf440To464(uint16_t code) { return code == 0x0440 || code == 0x0450 || code == 0x0464; }

// Judged on the bytes that are there: a payload without the magic, or too short to hold it,
// is no USP file (7); one too short for the rest of the header is none this program reads (8).
EResult ReadPayloadHeader(Stream::IInput& stream, SUSPHeader& header)
{
    std::array<uint8_t, 4> magic{};
    if (stream.GetLength() < static_cast<int64_t>(magic.size())
        || !Stream::ReadAt(stream, 0, magic.data(), magic.size()) || std::memcmp(magic.data(), "MUSP", 4) != 0)
        return FS_TAG_ERROR;
    // Checked here because ReadUSPHeader would answer a short stream with FS_FILE_TOO_SMALL, which
    // is not the code payload callers are promised.
    if (stream.GetLength() < SUSPHeader::kMinFileSize)
        return FS_UNSUPPORTED_VERSION;
    const EResult result = ReadUSPHeader(stream, header);
    if (result != FS_SUCCESS)
        return result;
    if (!header.magicOk)
        return FS_TAG_ERROR;
    if (!header.HasAcceptedFormat() || !header.HasAcceptedContent())
        return FS_UNSUPPORTED_VERSION;
    return FS_SUCCESS;
}

} // namespace

bool SUSPHeader::HasAcceptedFormat() const
{
    // Codes are compared as plain numbers, so the range also takes in values such as 0x042A, which
    // are not decimal digits.
    return (formatCode >= 0x0423 && formatCode <= 0x0430) || IsOneOf440To464(formatCode);
}

bool SUSPHeader::HasAcceptedContent() const
{
    // The range starts lower than for the format code: 0x0410 is accepted here but not there.
    return (contentCode >= 0x0407 && contentCode <= 0x0430) || IsOneOf440To464(contentCode);
}

int SUSPHeader::MajorVersion() const
{
    // Takes the three low hex digits as decimal ones: 0x0450 gives 4 * 100 + 5 * 10 + 0 = 450. The
    // top digit is ignored, so ReadUSPVersion has the format accepted before it asks.
    const int decimal = (formatCode >> 8 & 0xF) * 100 + (formatCode >> 4 & 0xF) * 10 + (formatCode & 0xF);
    switch (decimal) {
    case 440: return 4;
    case 450: return 5;
    case 464: return 6;
    default: return 0;
    }
}

bool ReadUSPHead(Stream::IInput& stream, SUSPHeader& header)
{
    std::array<uint8_t, SUSPHeader::kHeadSize> head{};
    if (!Stream::ReadAt(stream, 0, head.data(), head.size()))
        return false;
    // A wrong magic is only noted and the read still succeeds, so callers must look at magicOk
    // themselves.
    header.magicOk = std::memcmp(head.data(), "MUSP", 4) == 0;
    header.formatCode = GetBigEndian16(&head[4]);
    header.checksum = GetBigEndian32(&head[6]);
    return true;
}

EResult ReadUSPHeader(Stream::IInput& stream, SUSPHeader& header)
{
    if (stream.GetLength() < SUSPHeader::kMinFileSize)
        return FS_FILE_TOO_SMALL;
    std::array<uint8_t, SUSPHeader::kBlockSize> block{};
    if (!ReadUSPHead(stream, header)
        || !Stream::ReadAt(stream, SUSPHeader::kBlockOffset, block.data(), block.size()))
        return FS_STREAM_READ_ERROR;
    header.contentCode = GetBigEndian16(&block[0]);
    // The offsets are those in the file; taking off the block's start gives the index. The
    // location at 124 becomes index 102, the last byte of the block.
    header.bank = block[24 - SUSPHeader::kBlockOffset];
    header.minorDigit = block[26 - SUSPHeader::kBlockOffset];
    header.locationPlusOne = block[124 - SUSPHeader::kBlockOffset];
    return FS_SUCCESS;
}

bool IsUSPStream(Stream::IInput& stream)
{
    SUSPHeader header;
    return ReadUSPHead(stream, header) && header.magicOk && header.HasAcceptedFormat();
}

EResult ReadUSPBank(Stream::IInput& stream, int* bank)
{
    SUSPHeader header;
    const EResult result = ReadPayloadHeader(stream, header);
    if (result == FS_SUCCESS)
        *bank = header.bank;
    return result;
}

EResult ReadUSPVersion(Stream::IInput& stream, int* version)
{
    SUSPHeader header;
    const EResult result = ReadPayloadHeader(stream, header);
    if (result != FS_SUCCESS)
        return result;
    // Formats 0x0423 to 0x0430 pass the check above but have no major version. For 0x0450 with
    // minor digit 1 the version is 5 * 100 + 1 * 10 = 510.
    if (header.MajorVersion() == 0)
        return FS_UNSUPPORTED_VERSION;
    *version = header.MajorVersion() * 100 + header.minorDigit * 10;
    return FS_SUCCESS;
}

} // namespace Orsk::FileStream

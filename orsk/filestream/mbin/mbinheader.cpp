#include "orsk/filestream/mbin/mbinheader.h"

#include <algorithm>

#include "orsk/stream/iinput.h"
#include "orsk/stream/readat.h"

namespace Orsk::FileStream {

namespace {

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void Put32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

void Put16(uint8_t* p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

constexpr std::array<uint8_t, 4> kMagic = {'M', 'B', 'I', 'N'};

} // namespace

bool SMBINHeader::HasMagic() const { return magic == kMagic; }

void SMBINHeader::Decode(const uint8_t* bytes)
{
    std::copy_n(bytes, 4, magic.begin());
    headerVersion = Get32(bytes + 4);
    std::copy_n(bytes + 8, 4, type.begin());
    bank = Get16(bytes + 12);
    location = int16_t(Get16(bytes + 14));
    category = int32_t(Get32(bytes + 16));
    version = int32_t(Get32(bytes + 20));
    crc = headerVersion == 1 ? Get32(bytes + 24) : 0;
}

void SMBINHeader::Encode(std::array<uint8_t, kSizeV1>& bytes) const
{
    bytes.fill(0);
    std::copy(magic.begin(), magic.end(), bytes.begin());
    Put32(&bytes[4], headerVersion);
    std::copy(type.begin(), type.end(), bytes.begin() + 8);
    Put16(&bytes[12], bank);
    Put16(&bytes[14], uint16_t(location));
    Put32(&bytes[16], uint32_t(category));
    Put32(&bytes[20], uint32_t(version));
    if (headerVersion == 1)
        Put32(&bytes[24], crc);
}

EResult ReadMBINHeader(Stream::IInput& stream, SMBINHeader& header)
{
    const auto length = static_cast<uint64_t>(stream.GetLength());
    if (length < SMBINHeader::kMinFileSize)
        return FS_FILE_TOO_SMALL;
    std::array<uint8_t, SMBINHeader::kSizeV1> bytes{};
    if (!Stream::ReadAt(stream, 0, bytes.data(), SMBINHeader::kSizeV0))
        return FS_STREAM_READ_ERROR;
    // A version-1 header is longer; judging a short file on bytes that never arrived
    // would let it pass for a container.
    if (Get32(&bytes[4]) == 1) {
        if (length < SMBINHeader::kSizeV1)
            return FS_FILE_TOO_SMALL;
        if (!Stream::ReadAt(stream, 0, bytes.data(), SMBINHeader::kSizeV1))
            return FS_STREAM_READ_ERROR;
    }
    header.Decode(bytes.data());
    if (!header.HasMagic())
        return FS_TAG_ERROR;
    if (header.headerVersion > 1)
        return FS_UNSUPPORTED_VERSION;
    return FS_SUCCESS;
}

bool IsBINStream(Stream::IInput& stream)
{
    // The magic alone decides: a container too short for its header must fail as one (17)
    // rather than pass for a raw file that could be sent to an instrument as it is.
    std::array<uint8_t, 4> magic{};
    return stream.GetLength() >= static_cast<int64_t>(magic.size())
           && Stream::ReadAt(stream, 0, magic.data(), magic.size()) && magic == kMagic;
}

} // namespace Orsk::FileStream

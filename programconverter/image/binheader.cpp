/*
 * Translates the container header between its fields and its little-endian bytes, in memory and
 * from a stream. How long a header is depends on its own version field, so ReadHeader fetches the
 * shorter form first, decodes it, and fetches and decodes the rest only for a non-zero version.
 * ProbeFormatWord relies on ReadHeader leaving the stream at the first data byte in both cases.
 */
#include "programconverter/image/binheader.h"

#include <algorithm>
#include <fstream>
#include <istream>

namespace programConverter {

namespace {

void Put32(uint8_t* at, uint32_t value)
{
    // Shifting keeps the byte order the same on every host: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t Get32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }
uint16_t Get16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

} // namespace

std::array<uint8_t, SBINHeader::kSizeV1> SBINHeader::Encode() const
{
    std::array<uint8_t, kSizeV1> bytes = {};
    std::copy(magic.begin(), magic.end(), bytes.begin());
    Put32(&bytes[4], headerVersion);
    std::copy(type.begin(), type.end(), bytes.begin() + 8);
    bytes[12] = uint8_t(bank);
    bytes[13] = uint8_t(bank >> 8);
    bytes[14] = uint8_t(location);
    bytes[15] = uint8_t(location >> 8);
    Put32(&bytes[16], uint32_t(category));
    Put32(&bytes[20], version);
    // For version 0 the last 20 bytes stay zero and do not belong to the header; Size() tells how
    // many bytes count.
    if (headerVersion != 0) {
        Put32(&bytes[24], crc);
        std::copy(reserved.begin(), reserved.end(), bytes.begin() + 28);
    }
    return bytes;
}

bool SBINHeader::Decode(const uint8_t* bytes, size_t size)
{
    if (size < kSizeV0)
        return false;
    std::copy(bytes, bytes + 4, magic.begin());
    headerVersion = Get32(bytes + 4);
    std::copy(bytes + 8, bytes + 12, type.begin());
    bank = Get16(bytes + 12);
    location = Get16(bytes + 14);
    category = int32_t(Get32(bytes + 16));
    version = Get32(bytes + 20);
    if (headerVersion == 0) {
        crc = 0;
        reserved = {};
        return true;
    }
    // The fields up to the version are already filled at this point, so a false result can leave a
    // partly decoded header.
    if (size < kSizeV1)
        return false;
    crc = Get32(bytes + 24);
    std::copy(bytes + 28, bytes + 44, reserved.begin());
    return true;
}

bool ReadHeader(std::istream& stream, SBINHeader& header)
{
    std::array<uint8_t, SBINHeader::kSizeV1> bytes = {};
    auto* buffer = reinterpret_cast<char*>(bytes.data());
    if (!stream.read(buffer, SBINHeader::kSizeV0))
        return false;
    SBINHeader read;
    read.Decode(bytes.data(), SBINHeader::kSizeV0);
    if (read.headerVersion != 0) {
        if (!stream.read(buffer + SBINHeader::kSizeV0, SBINHeader::kSizeV1 - SBINHeader::kSizeV0))
            return false;
        read.Decode(bytes.data(), bytes.size());
    } else {
        // The CRC lies in the file's last two bytes, so the position is kept and restored for
        // callers that go on to read the data.
        const auto position = stream.tellg();
        uint8_t trailer[2];
        if (!stream.seekg(-2, std::ios::end) || !stream.read(reinterpret_cast<char*>(trailer), 2))
            return false;
        read.crc = Get16(trailer);
        stream.seekg(position);
    }
    // The caller's header is assigned only here, so the earlier returns leave it as it was.
    header = read;
    return bool(stream);
}

bool ProbeFormatWord(const wxString& path, uint16_t& type, uint16_t& version)
{
    std::ifstream stream(path.fn_str(), std::ios::binary);
    SBINHeader header;
    uint8_t bytes[4];
    if (!stream || !ReadHeader(stream, header) || !stream.read(reinterpret_cast<char*>(bytes), 4))
        return false;
    // Unlike the header fields, this word is big-endian: bytes 01 41 give 321, which splits into
    // type 3 and version 21.
    const uint16_t number = uint16_t(bytes[2] << 8 | bytes[3]);
    type = number / 100;
    version = number % 100;
    return true;
}

} // namespace programConverter

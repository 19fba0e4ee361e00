#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include <wx/string.h>

namespace programConverter {

// The MBIN header of a program file as held in memory, fields in file order. On disk
// every field is little-endian; header version 1 has 44 bytes (CRC-32 of the data and 16
// reserved bytes follow the version), header version 0 has 24 and ends the file with a
// CRC-16 of everything before it, which `crc` then holds.
struct SBINHeader {
    static constexpr size_t kSizeV0 = 24;
    static constexpr size_t kSizeV1 = 44;

    std::array<char, 4> magic = {'M', 'B', 'I', 'N'};
    uint32_t headerVersion = 0;
    std::array<char, 4> type = {};
    uint16_t bank = 0;
    uint16_t location = 0;
    int32_t category = 0;
    uint32_t version = 0;
    uint32_t crc = 0;
    std::array<uint8_t, 16> reserved = {};

    // The header of a new program of a format: version 1, no bank or location, no
    // category, the format number as its version and a CRC still to be computed.
    static constexpr SBINHeader Template(const char (&typeCode)[5], uint32_t formatNumber)
    {
        SBINHeader header;
        header.headerVersion = 1;
        header.type = {typeCode[0], typeCode[1], typeCode[2], typeCode[3]};
        header.category = -1;
        header.version = formatNumber;
        return header;
    }

    // The bytes on disk: kSizeV0 of them for header version 0, kSizeV1 otherwise.
    size_t Size() const { return headerVersion == 0 ? kSizeV0 : kSizeV1; }
    std::array<uint8_t, kSizeV1> Encode() const;
    // Fills the fields from the first Size() bytes, as far as `size` reaches; false when
    // the bytes end before the header does.
    bool Decode(const uint8_t* bytes, size_t size);

    bool operator==(const SBINHeader&) const = default;
};

// Reads the header at the stream's position: a version-0 header takes its CRC from the
// file's last two bytes and leaves the stream after the header. False, with the stream's
// failure state set, when the file ends before the header does.
bool ReadHeader(std::istream& stream, SBINHeader& header);

// Reads a program file's format word, data bytes 2 and 3 big-endian, as its format type
// (the hundreds) and version, before any image of it exists. False when the file cannot
// be opened or ends before those bytes; neither magic nor CRC is examined.
bool ProbeFormatWord(const wxString& path, uint16_t& type, uint16_t& version);

} // namespace programConverter

#pragma once

#include <cstdint>
#include <string>
#include <wx/datetime.h>
#include <wx/string.h>

namespace Orsk::Zip {

// One entry of an archive's central directory, as stored.
struct SZipEntry {
    std::string rawName;          // the stored bytes
    wxString name;                // decoded (UTF-8 when flagged, else UTF-8 or code page 437)
    bool nameDecoded = false;     // false when a name flagged as UTF-8 is not valid UTF-8
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t madeBy = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localHeaderOffset = 0;
    std::uint64_t centralHeaderOffset = 0;   // of this entry's central-directory record
    wxDateTime time;              // the DOS time (local time); invalid when out of range
    std::string extra;            // the central-directory extra field

    bool IsDir() const;
    bool IsSymLink() const;
    bool IsEncrypted() const { return (flags & 0x0001) != 0; }
    // The byte this system stores after the extra records: '1' when the file's time had an odd
    // second that the two-second DOS time lost; 0 when there is none.
    char GetTimeMarker() const;
};

} // namespace Orsk::Zip

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Sorvel::Test {

// Writes zip archives byte by byte, so that tests can build the archives a real writer would
// never produce: hostile names, symbolic links, wrong checksums, odd extra fields, Zip64,
// sizes that lie, records that share their data.
class CZipBuilder {
public:
    struct SEntry {
        SEntry(std::string entryName, std::string entryData)
            : name(std::move(entryName)), data(std::move(entryData)) {}

        std::string name;                  // stored as given
        std::string data;                  // stored, uncompressed
        std::uint16_t flags = 0;
        std::uint16_t madeBy = 0x0314;     // Unix, version 2.0
        std::uint32_t externalAttributes = 0100644u << 16;
        std::string extra;                 // central-directory extra field
        std::uint16_t dosDate = (40 << 9) | (1 << 5) | 1;   // 1 January 2020
        std::uint16_t dosTime = (12 << 11) | (0 << 5) | 2;  // 12:00:04
        bool badCrc = false;
        bool deflate = false;              // data deflated (method 8) instead of stored
        std::int64_t declaredSize = -1;    // the size the headers give, when not the data's
        std::int64_t declaredCompressedSize = -1;
        int sameDataAs = -1;               // no data of its own: the record of an earlier entry
    };

    void Add(const SEntry& entry) { m_entries.push_back(entry); }
    void Add(const std::string& name, const std::string& data) { Add(SEntry{name, data}); }
    // Writes every size and offset through Zip64 records.
    void SetZip64(bool zip64) { m_zip64 = zip64; }

    std::string Build() const;
    // Builds the archive and writes it to path.
    void WriteTo(const std::string& path) const;

private:
    std::vector<SEntry> m_entries;
    bool m_zip64 = false;
};

} // namespace Sorvel::Test

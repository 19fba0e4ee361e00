#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include <wx/string.h>

namespace Orsk::SoundLibrary {

// The catalogue built from the online sound-library list. Plain values: the service owns
// them and hands out copies.

// One downloadable file: a variant of an item.
struct SLibraryFile {
    wxString m_sizeDescription;   // appended to the item's name in display names
    wxString m_url;               // never empty; its last path component is the file's name
    std::int32_t m_size = 0;      // bytes
};

// One version of an instrument's sound. An instrument is the vector of its items; its name
// and description are copied into each of them.
struct SLibraryItem {
    wxString m_name;
    wxString m_description;
    wxString m_version;           // "major.minor" as written; never empty in the catalogue
    std::int32_t m_selectedFile = 0;
    std::vector<SLibraryFile> m_files;
};

using SLibraryInstrument = std::vector<SLibraryItem>;

// A bank stands for a sound category: the pair joins into the 32-bit category code of the
// instrument's files, the first number in the high 16 bits.
struct SLibraryBank {
    wxString m_name;
    std::int16_t m_categoryHigh = 0;
    std::int16_t m_categoryLow = 0;
    std::vector<SLibraryInstrument> m_instruments;

    std::uint32_t GetCategoryCode() const
    {
        return (std::uint32_t(std::uint16_t(m_categoryHigh)) << 16) | std::uint16_t(m_categoryLow);
    }
};

struct SLibrary {
    wxString m_name;
    wxString m_type;              // "piano" and "sample" are the types the program acts on
    std::vector<SLibraryBank> m_banks;
};

// Which models take a sound format's major version.
struct SSupportedDevices {
    wxString m_kind;              // "piano" or "sample"
    std::int32_t m_version = 0;
    std::vector<std::int32_t> m_productIds;
};

// An application or instrument OS update that the list offers. Versions are times 100.
struct SUpdateInfo {
    std::int32_t m_id = 0;
    std::int32_t m_version = 0;
    wxString m_urlWin;
    wxString m_urlUpdateHistory;
};

// An element of GetBanks' output.
struct SBankCategory {
    wxString m_name;
    std::int16_t m_categoryHigh = 0;
    std::int16_t m_categoryLow = 0;
};

// Everything one reading of the list yields.
struct SListData {
    std::vector<SLibrary> m_libraries;
    std::vector<SSupportedDevices> m_supportedDevices;
    wxString m_listDate;
    SUpdateInfo m_appUpdate;
    std::map<int, SUpdateInfo> m_instrumentUpdates;
};

} // namespace Orsk::SoundLibrary

#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::FileManager::View {

// Turns the raw values of an instrument file into the texts of a file list's columns.
// The partition descriptions of the instrument models implement it; a list without a
// partition uses CFormatDummy. Every operation returns a new text.
class IFormatter {
public:
    virtual wxString FormatLocation(uint32_t location) const = 0; // 0-based index
    virtual wxString FormatCategory(uint32_t category) const = 0; // category code
    virtual wxString FormatName(const wxString& name) const = 0;
    // The info column is derived from the file name.
    virtual wxString FormatInfo(const wxString& name) const = 0;
    virtual wxString FormatVersion(uint32_t version) const = 0; // 0xFFFFFFFF: none
    virtual wxString FormatSize(uint32_t bytes) const = 0;
    virtual ~IFormatter() = default;
};

} // namespace Orsk::FileManager::View

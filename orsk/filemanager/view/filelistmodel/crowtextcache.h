#pragma once

#include <array>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"

namespace Orsk::FileManager::View {

// The cell texts of a file list's rows, worked out once each and kept until the rows
// change. It grows with the rows and never shrinks.
class CRowTextCache {
public:
    void Grow(size_t rows);
    size_t Size() const { return m_entries.size(); }
    void InvalidateAll();
    void InvalidateRow(size_t row);
    // The cached text, or null when the cell's text is not valid.
    const wxString* Find(size_t row, int column) const;
    const wxString& Store(size_t row, int column, const wxString& text);

private:
    struct SEntry {
        std::array<bool, COLUMN_COUNT> valid{};
        std::array<wxString, COLUMN_COUNT> texts;
    };
    std::vector<SEntry> m_entries;
};

} // namespace Orsk::FileManager::View

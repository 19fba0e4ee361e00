#pragma once

#include <array>
#include <cstddef>
#include <unordered_map>

#include <wx/string.h>

#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"

namespace Orsk::FileManager::View {

// The cell texts of a file list's rows, worked out once each and kept until the rows
// change. Only the rows the list has drawn have texts, a screenful of thousands: it holds
// those alone, so that dropping every text after a new listing or a sort costs what was
// drawn, not what the list holds.
class CRowTextCache {
public:
    void InvalidateAll() { m_entries.clear(); }
    void InvalidateRow(size_t row) { m_entries.erase(row); }
    // The cached text, or null when the cell's text is not valid.
    const wxString* Find(size_t row, int column) const;
    const wxString& Store(size_t row, int column, const wxString& text);

private:
    struct SEntry {
        std::array<bool, COLUMN_COUNT> valid{};
        std::array<wxString, COLUMN_COUNT> texts;
    };
    std::unordered_map<size_t, SEntry> m_entries;
};

} // namespace Orsk::FileManager::View

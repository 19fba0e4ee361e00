/*
 * Finds and stores cell texts by row and column; the first Store for a row makes its entry, and a
 * flag for each cell tells a stored empty text from none. The column is not range-checked, so it
 * must lie below COLUMN_COUNT.
 */
#include "orsk/filemanager/view/filelistmodel/crowtextcache.h"

namespace Orsk::FileManager::View {

const wxString* CRowTextCache::Find(size_t row, int column) const
{
    const auto entry = m_entries.find(row);
    if (entry == m_entries.end() || !entry->second.valid[static_cast<size_t>(column)])
        return nullptr;
    return &entry->second.texts[static_cast<size_t>(column)];
}

const wxString& CRowTextCache::Store(size_t row, int column, const wxString& text)
{
    SEntry& entry = m_entries[row];
    entry.valid[static_cast<size_t>(column)] = true;
    // The reference outlives later inserts, as an unordered_map does not move its elements, but
    // not the invalidation of its row.
    return entry.texts[static_cast<size_t>(column)] = text;
}

} // namespace Orsk::FileManager::View

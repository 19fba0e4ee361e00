#include "orsk/filemanager/view/filelistmodel/crowtextcache.h"

namespace Orsk::FileManager::View {

void CRowTextCache::Grow(size_t rows)
{
    if (rows > m_entries.size())
        m_entries.resize(rows);
}

void CRowTextCache::InvalidateAll()
{
    for (SEntry& entry : m_entries)
        entry.valid.fill(false);
}

void CRowTextCache::InvalidateRow(size_t row)
{
    if (row < m_entries.size())
        m_entries[row].valid.fill(false);
}

const wxString* CRowTextCache::Find(size_t row, int column) const
{
    const SEntry& entry = m_entries[row];
    return entry.valid[static_cast<size_t>(column)] ? &entry.texts[static_cast<size_t>(column)] : nullptr;
}

const wxString& CRowTextCache::Store(size_t row, int column, const wxString& text)
{
    SEntry& entry = m_entries[row];
    entry.valid[static_cast<size_t>(column)] = true;
    return entry.texts[static_cast<size_t>(column)] = text;
}

} // namespace Orsk::FileManager::View

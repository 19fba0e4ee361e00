/*
 * Fills and empties the entry list and its two lookups together, so that a number Find returns
 * indexes the list.
 */
#include "orsk/filemanager/feature/restore/restorefiles.h"

#include "orsk/filemanager/localfile.h"

namespace Orsk::FileManager::Feature {

void CRestoreFiles::Clear()
{
    m_files.clear();
    m_byPath.clear();
    m_names.clear();
}

void CRestoreFiles::Add(const CLocalFilePtr& file, int partition, const wxString& name)
{
    // Read before the push_back, the size is this entry's own number; a path added again keeps its
    // first number.
    m_byPath.emplace(file->GetFullPath(), m_files.size());
    m_names.emplace(partition, name);
    m_files.push_back({file, partition, name});
}

size_t CRestoreFiles::Find(const wxString& path) const
{
    const auto found = m_byPath.find(path);
    return found == m_byPath.end() ? kNone : found->second;
}

} // namespace Orsk::FileManager::Feature

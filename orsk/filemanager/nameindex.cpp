/*
 * Keeps a lookup from name to file that follows the owner's file map. Entries are filed under the
 * name a file had when added, so a file must be removed before its name changes.
 */
#include "orsk/filemanager/nameindex.h"

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {

void CNameIndex::SetEnabled(bool enabled, const CFileMap& files)
{
    m_enabled = enabled;
    m_files.clear();
    for (const auto& [where, file] : files) {
        Add(file.get());
    }
}

void CNameIndex::Add(CFile* file)
{
    if (m_enabled) {
        m_files.emplace(file->GetName(), file);
    }
}

void CNameIndex::Remove(const CFile* file)
{
    auto [first, last] = m_files.equal_range(file->GetName());
    for (auto it = first; it != last; ++it) {
        if (it->second == file) {
            m_files.erase(it);
            return;
        }
    }
}

CNameIndex::CFile* CNameIndex::Find(const wxString& name) const
{
    // Equal names stand in insertion order and lower_bound stops at the first, whereas find may
    // return any of them.
    const auto found = m_files.lower_bound(name);
    if (found == m_files.end() || found->first != name) {
        return nullptr;
    }
    return found->second;
}

} // namespace Orsk::FileManager

/*
 * Keeps file records in an ordered map of unique pointers, so lookup, removal and copying all go
 * by location. The key is copied from a record when it is inserted and does not follow a later
 * change of the record's own location.
 */
#include "orsk/protocol/filetransfer/filemap.h"

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::Protocol::FileTransfer {

// Defaulted here rather than in the header, which only forward-declares CFile: deleting the
// records needs the complete type.
CFileMap::CFileMap() = default;
CFileMap::CFileMap(CFileMap&&) noexcept = default;
CFileMap& CFileMap::operator=(CFileMap&&) noexcept = default;
CFileMap::~CFileMap() = default;

bool CFileMap::Insert(std::unique_ptr<CFile> file)
{
    if (!file) {
        return false;
    }
    const SFileLocation where = file->GetFileLocation();
    return m_files.try_emplace(where, std::move(file)).second;
}

CFile* CFileMap::Find(const SFileLocation& where) const
{
    const auto it = m_files.find(where);
    return it == m_files.end() ? nullptr : it->second.get();
}

std::unique_ptr<CFile> CFileMap::Erase(const SFileLocation& where)
{
    const auto node = m_files.extract(where);
    return node ? std::move(node.mapped()) : nullptr;
}

void CFileMap::Clear()
{
    m_files.clear();
}

void CFileMap::AssignFrom(const CFileMap& other)
{
    // Both maps are walked in step, which relies on their common order. With A and C held and B
    // and C given, A is erased, B is inserted before C, and C is assigned in place.
    auto mine = m_files.begin();
    for (const auto& [where, file] : other) {
        while (mine != m_files.end() && mine->first < where)
            mine = m_files.erase(mine);
        if (mine != m_files.end() && !(where < mine->first)) {
            *mine->second = *file;
            ++mine;
        } else {
            m_files.emplace_hint(mine, where, std::make_unique<CFile>(*file));
        }
    }
    // Whatever is left lies beyond the other map's last location.
    m_files.erase(mine, m_files.end());
}

void CFileMap::CopyFrom(const CFileMap& other)
{
    for (const auto& [where, file] : other) {
        Insert(std::make_unique<CFile>(*file));
    }
}

} // namespace Orsk::Protocol::FileTransfer

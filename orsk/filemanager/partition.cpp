#include "orsk/filemanager/partition.h"

#include <algorithm>
#include <utility>

#include "orsk/product/ipostinfohook.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;

CPartition::CPartition() = default;

CPartition::CPartition(const CPartition& other)
    : m_valid(other.m_valid), m_changed(other.m_changed), m_synced(other.m_synced),
      m_hasListener(other.m_hasListener), m_needsFileList(other.m_needsFileList),
      m_bankBound(other.m_bankBound), m_changeNotification(other.m_changeNotification),
      m_info(other.m_info), m_beginCount(other.m_beginCount),
      m_replaceByName(other.m_replaceByName), m_hook(other.m_hook)
{
    // A copy holds what the source holds, same-named files included: replacing here would
    // lose files that a rollback has to bring back.
    for (const auto& [where, file] : other.m_filesByLocation) {
        Add(*file, KEEP_SAME_NAMED);
    }
}

CPartition& CPartition::operator=(const CPartition& other)
{
    if (this != &other) {
        CPartition copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CPartition::CPartition(CPartition&&) noexcept = default;
CPartition& CPartition::operator=(CPartition&&) noexcept = default;
CPartition::~CPartition() = default;

void CPartition::SetInfo(const SPartitionInfo& info)
{
    const bool wasUnique = HasUniqueNames();
    m_info = info;
    m_info.bankCount = static_cast<uint32_t>(m_info.RealBankCount());
    // The name index stands only for unique names; when that changes it is built anew so
    // it never answers for a file it no longer knows.
    if (wasUnique != HasUniqueNames()) {
        RebuildNameIndex();
    }
    if (m_hook) {
        m_hook->PostInfo(m_info);
        m_info.bankCount = static_cast<uint32_t>(m_info.RealBankCount());
    }
}

CPartition::EResult CPartition::FindFileByLocation(const SFileLocation& where, CFile*& file) const
{
    file = Find(where);
    return file ? PARTITION_DONE : PARTITION_NO_FILE;
}

CPartition::EResult CPartition::FindFileByName(const wxString& name, CFile*& file,
                                               bool ignoreCase) const
{
    if (ignoreCase || !HasUniqueNames()) {
        for (const auto& [where, candidate] : m_filesByLocation) {
            const wxString candidateName = candidate->GetName();
            if (candidateName.length() == name.length() &&
                candidateName.IsSameAs(name, !ignoreCase)) {
                file = candidate.get();
                return PARTITION_DONE;
            }
        }
        return PARTITION_NO_FILE;
    }
    const auto found = m_filesByName.lower_bound(name);
    if (found == m_filesByName.end() || found->first != name) {
        return PARTITION_NO_FILE;
    }
    file = found->second;
    return PARTITION_DONE;
}

CPartition::EResult CPartition::AddFile(const CFile& record)
{
    return Add(record, m_replaceByName ? REPLACE_SAME_NAMED : KEEP_SAME_NAMED);
}

CPartition::EResult CPartition::AddFileBesideSameNamed(const CFile& record) { return Add(record, KEEP_SAME_NAMED); }

CPartition::EResult CPartition::Add(const CFile& record, EReplace replace)
{
    if (Find(record.GetFileLocation())) {
        return PARTITION_OCCUPIED;
    }
    if (replace == REPLACE_SAME_NAMED && HasUniqueNames()) {
        CFile* holder = nullptr;
        if (FindFileByName(record.GetName(), holder, false) == PARTITION_DONE) {
            RemoveFile(holder->GetFileLocation());
        }
    }
    auto copy = std::make_unique<CFile>(record);
    CFile* added = copy.get();
    m_filesByLocation.Insert(std::move(copy));
    IndexName(added);
    return PARTITION_DONE;
}

CPartition::EResult CPartition::RemoveFile(const SFileLocation& where)
{
    std::unique_ptr<CFile> removed = m_filesByLocation.Erase(where);
    if (!removed) {
        return PARTITION_NOT_REMOVED;
    }
    UnindexName(removed.get());
    return PARTITION_DONE;
}

CPartition::EResult CPartition::RemoveFileUsage(const SFileLocation& where, uint32_t blocks)
{
    TouchFiles();
    const EResult result = RemoveFile(where);
    if (result != PARTITION_DONE) {
        return result;
    }
    SubtractCount(SPartitionInfo::USAGE_FILES, 1);
    MoveBlocks(SPartitionInfo::USAGE_USED_BLOCKS,
               m_info.HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN)
                   ? SPartitionInfo::USAGE_DELETED_BLOCKS
                   : SPartitionInfo::USAGE_FREE_BLOCKS,
               blocks);
    return PARTITION_DONE;
}

CPartition::EResult CPartition::RemoveQueuedFile(const SFileLocation& where, uint32_t blocks)
{
    TouchFiles();
    const EResult result = RemoveFile(where);
    if (result != PARTITION_DONE) {
        return result;
    }
    SubtractCount(SPartitionInfo::USAGE_FILES, 1);
    MoveBlocks(SPartitionInfo::USAGE_USED_BLOCKS, SPartitionInfo::USAGE_FREE_BLOCKS, blocks);
    return PARTITION_DONE;
}

CPartition::EResult CPartition::AddFileUsage(const CFile& record, uint32_t blocks)
{
    const EResult result = AddFile(record);
    if (result != PARTITION_DONE) {
        return result;
    }
    MoveBlocks(SPartitionInfo::USAGE_FREE_BLOCKS, SPartitionInfo::USAGE_USED_BLOCKS, blocks);
    AddCount(SPartitionInfo::USAGE_FILES, 1);
    TouchFiles();
    return PARTITION_DONE;
}

void CPartition::EraseDone(uint32_t blocks)
{
    MoveBlocks(SPartitionInfo::USAGE_DELETED_BLOCKS, SPartitionInfo::USAGE_FREE_BLOCKS, blocks);
    TouchFiles();
}

void CPartition::ReleaseDeleted(uint32_t blocks)
{
    MoveBlocks(SPartitionInfo::USAGE_DELETED_BLOCKS, SPartitionInfo::USAGE_FREE_BLOCKS, blocks);
    m_changed = true;
}

CPartition::EResult CPartition::MoveFile(const SFileLocation& from, const SFileLocation& to)
{
    CFile* file = Find(from);
    if (!file) {
        return PARTITION_NO_FILE;
    }
    if (from != to && Find(to)) {
        return PARTITION_OCCUPIED;
    }
    TouchFiles();
    return Relocate(file, to);
}

CPartition::EResult CPartition::SwapFiles(const SFileLocation& a, const SFileLocation& b)
{
    if (!Find(a) || !Find(b)) {
        return PARTITION_NO_FILE;
    }
    TouchFiles();
    if (a == b) {
        return PARTITION_DONE;
    }
    std::unique_ptr<CFile> first = m_filesByLocation.Erase(a);
    std::unique_ptr<CFile> second = m_filesByLocation.Erase(b);
    first->SetFileLocation(b);
    second->SetFileLocation(a);
    m_filesByLocation.Insert(std::move(first));
    m_filesByLocation.Insert(std::move(second));
    return PARTITION_DONE;
}

CPartition::EResult CPartition::Relocate(CFile* file, const SFileLocation& to)
{
    std::unique_ptr<CFile> moving = m_filesByLocation.Erase(file->GetFileLocation());
    moving->SetFileLocation(to);
    m_filesByLocation.Insert(std::move(moving));
    return PARTITION_DONE;
}

CPartition::EResult CPartition::Rename(const SFileLocation& where, const wxString& name)
{
    CFile* file = Find(where);
    if (!file) {
        return PARTITION_NO_FILE;
    }
    if (file->GetName() == name) {
        return PARTITION_DONE;
    }
    UnindexName(file);
    file->SetName(name);
    IndexName(file);
    m_changed = true;
    return PARTITION_DONE;
}

CPartition::EResult CPartition::SetCategory(const SFileLocation& where, int32_t category)
{
    CFile* file = Find(where);
    if (!file) {
        return PARTITION_NO_FILE;
    }
    file->SetCategory(category);
    m_changed = true;
    return PARTITION_DONE;
}

CPartition::EResult CPartition::SetDependencies(const SFileLocation& where, int32_t status,
                                                const std::vector<SDepSpec>& dependencies)
{
    CFile* file = Find(where);
    if (!file) {
        return PARTITION_NO_FILE;
    }
    file->SetDependencyStatus(status);
    file->SetDependencies(dependencies);
    m_changed = true;
    return PARTITION_DONE;
}

CPartition::EResult CPartition::ReplaceFile(const CFile& record, bool add)
{
    m_changed = true;
    RemoveFile(record.GetFileLocation());
    return add ? AddFile(record) : PARTITION_DONE;
}

void CPartition::SetFiles(const CFileMap& files)
{
    ClearFiles();
    for (const auto& [where, file] : files) {
        Add(*file, KEEP_SAME_NAMED);
    }
}

void CPartition::ClearFiles()
{
    m_filesByName.clear();
    m_filesByLocation.Clear();
}

void CPartition::MarkNeedsFileList()
{
    m_needsFileList = true;
    m_synced = false;
}

void CPartition::IndexName(CFile* file)
{
    if (HasUniqueNames()) {
        m_filesByName.emplace(file->GetName(), file);
    }
}

void CPartition::UnindexName(const CFile* file)
{
    auto [first, last] = m_filesByName.equal_range(file->GetName());
    for (auto it = first; it != last; ++it) {
        if (it->second == file) {
            m_filesByName.erase(it);
            return;
        }
    }
}

void CPartition::RebuildNameIndex()
{
    m_filesByName.clear();
    for (const auto& [where, file] : m_filesByLocation) {
        IndexName(file.get());
    }
}

void CPartition::TouchFiles()
{
    m_changed = true;
    m_synced = false;
}

void CPartition::MoveBlocks(SPartitionInfo::EUsage from, SPartitionInfo::EUsage to, uint32_t blocks)
{
    SubtractCount(from, blocks);
    AddCount(to, blocks);
}

// Plain signed arithmetic, wrapping rather than overflowing: a count taken below zero comes
// back to where it was when the same amount returns.
void CPartition::AddCount(SPartitionInfo::EUsage counter, uint32_t amount)
{
    int32_t& value = m_info.usage[counter];
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + amount);
}

void CPartition::SubtractCount(SPartitionInfo::EUsage counter, uint32_t amount)
{
    int32_t& value = m_info.usage[counter];
    value = static_cast<int32_t>(static_cast<uint32_t>(value) - amount);
}

} // namespace Orsk::FileManager

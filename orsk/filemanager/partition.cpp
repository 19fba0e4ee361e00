/*
 * Holds a partition's files by location, with a second index by name, together with its usage
 * counters and sync state. The location map owns the files and the name index only points at them,
 * so each change updates both in an order that leaves no pointer to a deleted file. Plain adding
 * and removing touch only these two; the usage variants also move blocks between the counters, and
 * edits to files report to the sync state. Lookups and edits return a result code instead of
 * throwing when a file is absent.
 */
#include "orsk/filemanager/partition.h"

#include <utility>

#include "orsk/product/ipostinfohook.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// Plain signed arithmetic, wrapping rather than overflowing: a count taken below zero comes
// back to where it was when the same amount returns.
void AddCount(CPartition::Usage& usage, SPartitionInfo::EUsage counter, uint32_t amount)
{
    // The sum is formed unsigned, where wrapping is defined. A count of 2 less 3 becomes -1, and
    // adding 3 later gives 2 again.
    int32_t& value = usage[counter];
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + amount);
}

void SubtractCount(CPartition::Usage& usage, SPartitionInfo::EUsage counter, uint32_t amount)
{
    int32_t& value = usage[counter];
    value = static_cast<int32_t>(static_cast<uint32_t>(value) - amount);
}

// Moves blocks from one counter to another.
void MoveBlocks(CPartition::Usage& usage, SPartitionInfo::EUsage from, SPartitionInfo::EUsage to, uint32_t blocks)
{
    SubtractCount(usage, from, blocks);
    AddCount(usage, to, blocks);
}

} // namespace

CPartition::CPartition() = default;

CPartition::CPartition(const CPartition& other)
    : m_sync(other.m_sync), m_hasListener(other.m_hasListener), m_bankBound(other.m_bankBound),
      m_changeNotification(other.m_changeNotification), m_info(other.m_info), m_bracket(other.m_bracket),
      m_replaceByName(other.m_replaceByName), m_hook(other.m_hook)
{
    // A copy holds what the source holds, same-named files included: replacing here would
    // lose files that a rollback has to bring back.
    m_filesByName.SetEnabled(HasUniqueNames(), m_filesByLocation);
    // Each file is duplicated, so this partition's name index points at its own files and not at
    // those of the source.
    for (const auto& [where, file] : other.m_filesByLocation) {
        Add(*file, KEEP_SAME_NAMED);
    }
}

CPartition& CPartition::operator=(const CPartition& other)
{
    if (this != &other) {
        // The copy is completed before anything here changes, so a failure while copying leaves
        // this partition as it was.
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
    // Read before the new info replaces the old, so that the index is rebuilt only when the answer
    // changes.
    const bool wasUnique = HasUniqueNames();
    m_info = info;
    m_info.bankCount = static_cast<uint32_t>(m_info.RealBankCount());
    // The name index stands only for unique names.
    if (wasUnique != HasUniqueNames()) {
        m_filesByName.SetEnabled(HasUniqueNames(), m_filesByLocation);
    }
    if (m_hook) {
        m_hook->PostInfo(m_info);
        // The hook is handed the stored info itself, so the bank count is derived again from
        // whatever it leaves there.
        m_info.bankCount = static_cast<uint32_t>(m_info.RealBankCount());
    }
}

CPartition::EResult CPartition::FindFileByLocation(const SFileLocation& where, CFile*& file) const
{
    file = m_filesByLocation.Find(where);
    return file ? PARTITION_DONE : PARTITION_NO_FILE;
}

// On failure file keeps its previous value, unlike FindFileByLocation, which sets it to null.
// Callers must go by the result.
CPartition::EResult CPartition::FindFileByName(const wxString& name, CFile*& file,
                                               bool ignoreCase) const
{
    // The index is ordered with case and is empty while names may repeat, so both cases need a
    // walk over all files; the first match in the map's order wins.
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
    CFile* found = m_filesByName.Find(name);
    if (!found) {
        return PARTITION_NO_FILE;
    }
    file = found;
    return PARTITION_DONE;
}

CPartition::EResult CPartition::AddFile(const CFile& record)
{
    return Add(record, m_replaceByName ? REPLACE_SAME_NAMED : KEEP_SAME_NAMED);
}

CPartition::EResult CPartition::AddFileBesideSameNamed(const CFile& record) { return Add(record, KEEP_SAME_NAMED); }

CPartition::EResult CPartition::Add(const CFile& record, EReplace replace)
{
    // Checked before any same-named file is removed, so a refused add loses nothing.
    if (m_filesByLocation.Find(record.GetFileLocation())) {
        return PARTITION_OCCUPIED;
    }
    if (replace == REPLACE_SAME_NAMED && HasUniqueNames()) {
        CFile* holder = nullptr;
        if (FindFileByName(record.GetName(), holder, false) == PARTITION_DONE) {
            RemoveFile(holder->GetFileLocation());
        }
    }
    auto copy = std::make_unique<CFile>(record);
    // Taken before ownership moves into the map; the file itself stays at the same address, which
    // the name index then stores.
    CFile* added = copy.get();
    m_filesByLocation.Insert(std::move(copy));
    m_filesByName.Add(added);
    return PARTITION_DONE;
}

CPartition::EResult CPartition::RemoveFile(const SFileLocation& where)
{
    // The file stays alive in this local until the name index has dropped it, because that removal
    // reads its name. Usage counters and sync state are left to the callers.
    std::unique_ptr<CFile> removed = m_filesByLocation.Erase(where);
    if (!removed) {
        return PARTITION_NOT_REMOVED;
    }
    m_filesByName.Remove(removed.get());
    return PARTITION_DONE;
}

CPartition::EResult CPartition::RemoveFileUsage(const SFileLocation& where, uint32_t blocks)
{
    m_sync.TouchFiles();
    m_sync.GetKnownContent().Forget(where);
    const EResult result = RemoveFile(where);
    if (result != PARTITION_DONE) {
        return result;
    }
    SubtractCount(m_info.usage, SPartitionInfo::USAGE_FILES, 1);
    // With 20 used blocks and 5 passed in, 15 stay used. The 5 count as deleted when the partition
    // needs a clean to regain them, otherwise as free at once.
    MoveBlocks(m_info.usage, SPartitionInfo::USAGE_USED_BLOCKS,
               m_info.HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN)
                   ? SPartitionInfo::USAGE_DELETED_BLOCKS
                   : SPartitionInfo::USAGE_FREE_BLOCKS,
               blocks);
    return PARTITION_DONE;
}

// Differs from RemoveFileUsage in two ways: the blocks go straight to free whatever the
// partition's flags say, and the known content keeps its entry.
CPartition::EResult CPartition::RemoveQueuedFile(const SFileLocation& where, uint32_t blocks)
{
    m_sync.TouchFiles();
    const EResult result = RemoveFile(where);
    if (result != PARTITION_DONE) {
        return result;
    }
    SubtractCount(m_info.usage, SPartitionInfo::USAGE_FILES, 1);
    MoveBlocks(m_info.usage, SPartitionInfo::USAGE_USED_BLOCKS, SPartitionInfo::USAGE_FREE_BLOCKS, blocks);
    return PARTITION_DONE;
}

CPartition::EResult CPartition::AddFileUsage(const CFile& record, uint32_t blocks)
{
    // The file goes in first, so an occupied location leaves counters and sync state unchanged.
    const EResult result = AddFile(record);
    if (result != PARTITION_DONE) {
        return result;
    }
    MoveBlocks(m_info.usage, SPartitionInfo::USAGE_FREE_BLOCKS, SPartitionInfo::USAGE_USED_BLOCKS, blocks);
    AddCount(m_info.usage, SPartitionInfo::USAGE_FILES, 1);
    m_sync.TouchFiles();
    return PARTITION_DONE;
}

void CPartition::EraseDone(uint32_t blocks)
{
    MoveBlocks(m_info.usage, SPartitionInfo::USAGE_DELETED_BLOCKS, SPartitionInfo::USAGE_FREE_BLOCKS, blocks);
    m_sync.TouchFiles();
}

// Moves blocks just as EraseDone does, but marks the sync state as changed instead of touching its
// files.
void CPartition::ReleaseDeleted(uint32_t blocks)
{
    MoveBlocks(m_info.usage, SPartitionInfo::USAGE_DELETED_BLOCKS, SPartitionInfo::USAGE_FREE_BLOCKS, blocks);
    m_sync.SetChanged(true);
}

CPartition::EResult CPartition::MoveFile(const SFileLocation& from, const SFileLocation& to)
{
    if (!m_filesByLocation.Find(from)) {
        return PARTITION_NO_FILE;
    }
    // Both checks come before the first change, so a refused move alters nothing. Moving a file
    // onto its own location is allowed.
    if (from != to && m_filesByLocation.Find(to)) {
        return PARTITION_OCCUPIED;
    }
    m_sync.TouchFiles();
    m_sync.GetKnownContent().Move(from, to);
    // The map files an entry under the location the file carries, so the file is taken out before
    // that changes. The name index needs no update: name and address stay the same.
    std::unique_ptr<CFile> moving = m_filesByLocation.Erase(from);
    moving->SetFileLocation(to);
    m_filesByLocation.Insert(std::move(moving));
    return PARTITION_DONE;
}

CPartition::EResult CPartition::SwapFiles(const SFileLocation& a, const SFileLocation& b)
{
    if (!m_filesByLocation.Find(a) || !m_filesByLocation.Find(b)) {
        return PARTITION_NO_FILE;
    }
    m_sync.TouchFiles();
    // For one and the same location the second Erase below would find nothing and return null.
    if (a == b) {
        return PARTITION_DONE;
    }
    m_sync.GetKnownContent().Swap(a, b);
    // Both files leave the map before either returns, so each finds its new location vacant.
    std::unique_ptr<CFile> first = m_filesByLocation.Erase(a);
    std::unique_ptr<CFile> second = m_filesByLocation.Erase(b);
    first->SetFileLocation(b);
    second->SetFileLocation(a);
    m_filesByLocation.Insert(std::move(first));
    m_filesByLocation.Insert(std::move(second));
    return PARTITION_DONE;
}

CPartition::EResult CPartition::Rename(const SFileLocation& where, const wxString& name)
{
    CFile* file = m_filesByLocation.Find(where);
    if (!file) {
        return PARTITION_NO_FILE;
    }
    if (file->GetName() == name) {
        return PARTITION_DONE;
    }
    // The index looks a file up by its current name, so removal must precede SetName. Added again,
    // the file ranks behind others that already bear the new name.
    m_filesByName.Remove(file);
    m_sync.GetKnownContent().Rename(where, name);
    file->SetName(name);
    m_filesByName.Add(file);
    m_sync.SetChanged(true);
    return PARTITION_DONE;
}

CPartition::EResult CPartition::SetCategory(const SFileLocation& where, int32_t category)
{
    CFile* file = m_filesByLocation.Find(where);
    if (!file) {
        return PARTITION_NO_FILE;
    }
    file->SetCategory(category);
    m_sync.SetChanged(true);
    return PARTITION_DONE;
}

CPartition::EResult CPartition::SetDependencies(const SFileLocation& where, int32_t status,
                                                const std::vector<SDepSpec>& dependencies)
{
    CFile* file = m_filesByLocation.Find(where);
    if (!file) {
        return PARTITION_NO_FILE;
    }
    file->SetDependencyStatus(status);
    file->SetDependencies(dependencies);
    m_sync.SetChanged(true);
    return PARTITION_DONE;
}

CPartition::EResult CPartition::ReplaceFile(const CFile& record, bool add)
{
    m_sync.SetChanged(true);
    // The result is ignored on purpose: with no file at the location, this simply adds. With add
    // false it only removes.
    RemoveFile(record.GetFileLocation());
    return add ? AddFile(record) : PARTITION_DONE;
}

void CPartition::SetFiles(const CFileMap& files)
{
    // The old files are gone before the new ones are read, so files must not be this partition's
    // own map.
    ClearFiles();
    for (const auto& [where, file] : files) {
        Add(*file, KEEP_SAME_NAMED);
    }
}

void CPartition::ClearFiles()
{
    // The pointers go before the files they refer to.
    m_filesByName.Clear();
    m_filesByLocation.Clear();
}

} // namespace Orsk::FileManager

/*
 * Keeps each partition's files in a map ordered by bank and location, and works out usage and free
 * space from that map when asked; deleted blocks are the one running count. Changes edit the map
 * first and call Report last, so a listener that reads back sees the new state. Append and
 * LoadPartition stay silent, as does Add when told to. Partition numbers index m_partitions
 * unchecked, so they must lie in the range IsPartition accepts. The buffer of a removed file can
 * pass to a later one through TakeStorage.
 */
#include "sim/instrumentcontent.h"

#include <algorithm>

#include "sim/filedata.h"

namespace Sim {

CInstrumentContent::CInstrumentContent(std::vector<SPartitionProfile> partitions, uint32_t contentVersion)
    : m_contentVersion(contentVersion)
{
    for (SPartitionProfile& layout : partitions) {
        SPartition partition;
        for (SPlacedFile& placed : layout.content) {
            // What the instrument holds from the start reports the version and category its
            // data says, as every file written to it does. Its dependency list stays as the
            // profile gives it: a list by name says more than the block in the data.
            TakeFactsFromData(placed.file, false);
            partition.files[placed.key] = std::move(placed.file);
        }
        layout.content.clear();
        partition.layout = std::move(layout);
        m_partitions.push_back(std::move(partition));
    }
}

bool CInstrumentContent::IsLocation(int32_t partition, SFileKey key) const
{
    const auto& banks = Layout(partition).banks;
    // The bank is tested before it indexes banks, so a key such as {-1, -1} gives false instead of
    // an access outside the vector.
    return key.bank >= 0 && key.bank < static_cast<int32_t>(banks.size()) && key.location >= 0 &&
           static_cast<uint32_t>(key.location) < banks[key.bank].size;
}

const SStoredFile* CInstrumentContent::Find(int32_t partition, SFileKey key) const
{
    const CFiles& files = Files(partition);
    const auto found = files.find(key);
    return found == files.end() ? nullptr : &found->second;
}

bool CInstrumentContent::IsFree(int32_t partition, SFileKey key, uint32_t count, std::optional<SFileKey> ignore) const
{
    // IsLocation goes first because it guards the bank index. The sum is 64 bits wide: location 10
    // with count 0xFFFFFFFF would wrap to 9 in 32 bits and seem to fit.
    if (!IsLocation(partition, key) || count == 0 ||
        key.location + uint64_t{count} > Layout(partition).banks[key.bank].size)
        return false;
    // Files of several locations: any file of the bank that starts before the range's end
    // and reaches into it takes one of its locations.
    const CFiles& files = Files(partition);
    for (auto it = files.lower_bound({key.bank, 0}); it != files.end() && it->first.bank == key.bank; ++it) {
        if (ignore && it->first == *ignore)
            continue;
        const int64_t start = it->first.location;
        // A stored count of 0 still takes one location. A file at 4 with 2 locations ends at 6, so
        // a one-location request at 5 is refused and one at 6 passes.
        const int64_t end = start + std::max<uint32_t>(it->second.locationCount, 1);
        if (start < key.location + int64_t{count} && end > key.location)
            return false;
    }
    return true;
}

std::optional<SFileKey> CInstrumentContent::FirstFree(int32_t partition, int32_t bank, uint32_t count) const
{
    const auto& banks = Layout(partition).banks;
    const int32_t first = bank < 0 ? 0 : bank;
    const int32_t last = bank < 0 ? static_cast<int32_t>(banks.size()) - 1 : bank;
    // A bank past the last one ends the loop at once and gives no result, as does a count of 0,
    // which IsFree refuses everywhere.
    for (int32_t b = first; b <= last && b < static_cast<int32_t>(banks.size()); ++b) {
        for (uint32_t l = 0; l < banks[b].size; ++l) {
            if (IsFree(partition, {b, static_cast<int32_t>(l)}, count))
                return SFileKey{b, static_cast<int32_t>(l)};
        }
    }
    return std::nullopt;
}

bool CInstrumentContent::HasName(int32_t partition, const std::string& name) const
{
    const CFiles& files = Files(partition);
    return std::any_of(files.begin(), files.end(), [&](const auto& entry) { return entry.second.name == name; });
}

CInstrumentContent::CUsage CInstrumentContent::Usage(int32_t partition) const
{
    const SPartition& part = m_partitions[partition];
    uint64_t used = 0;
    for (const auto& [key, file] : part.files)
        used += part.layout.BlocksFor(file.size);
    const uint64_t taken = used + part.deleted + part.layout.reservedBlocks;
    // Clamped because the subtraction is unsigned: with 100 blocks, 60 used, 10 deleted and 35
    // reserved, 105 are taken and 0 are free.
    const uint64_t free = taken < part.layout.blockCount ? part.layout.blockCount - taken : 0;
    return {static_cast<uint32_t>(part.files.size()), static_cast<uint32_t>(free), static_cast<uint32_t>(used),
            part.deleted, part.layout.reservedBlocks};
}

void CInstrumentContent::Add(int32_t partition, SFileKey key, SStoredFile file, bool report)
{
    m_partitions[partition].files[key] = std::move(file);
    if (report)
        Report({partition, key.bank, key.location});
}

void CInstrumentContent::Remove(int32_t partition, SFileKey key)
{
    SPartition& part = m_partitions[partition];
    const auto found = part.files.find(key);
    if (found == part.files.end())
        return;
    if (part.layout.Flag(SPartitionProfile::FLAG_DELETED_AWAITS_CLEAN))
        part.deleted += part.layout.BlocksFor(found->second.size);
    // The larger buffer is kept, and it has to be taken before erase destroys the file.
    if (found->second.data.capacity() > m_spareStorage.capacity())
        m_spareStorage = std::move(found->second.data);
    part.files.erase(found);
    Report({partition, key.bank, key.location});
}

Bytes CInstrumentContent::TakeStorage(size_t size)
{
    // A spare of 1000 bytes serves sizes from 500 to 1000; for any other size it stays in place
    // for a later file.
    if (m_spareStorage.capacity() < size || m_spareStorage.capacity() / 2 > size)
        return {};
    Bytes storage = std::move(m_spareStorage);
    m_spareStorage = {};
    storage.clear();
    return storage;
}

void CInstrumentContent::Move(int32_t partition, SFileKey from, SFileKey to)
{
    CFiles& files = m_partitions[partition].files;
    auto node = files.extract(from);
    if (node.empty())
        return;
    node.key() = to;
    // Inserting a node does not overwrite: if the target were taken, the moved file would be lost,
    // so it must be free beforehand.
    files.insert(std::move(node));
    Report({partition, from.bank, from.location});
    Report({partition, to.bank, to.location});
}

void CInstrumentContent::Swap(int32_t partition, SFileKey first, SFileKey second)
{
    CFiles& files = m_partitions[partition].files;
    // Both nodes leave the map before either returns, since each one's new key is the other's old
    // one. With one location empty this amounts to a move.
    auto a = files.extract(first);
    auto b = files.extract(second);
    if (!a.empty()) {
        a.key() = second;
        files.insert(std::move(a));
    }
    if (!b.empty()) {
        b.key() = first;
        files.insert(std::move(b));
    }
    Report({partition, first.bank, first.location});
    Report({partition, second.bank, second.location});
}

void CInstrumentContent::Change(int32_t partition, SFileKey key, const std::function<void(SStoredFile&)>& change)
{
    CFiles& files = m_partitions[partition].files;
    const auto found = files.find(key);
    if (found == files.end())
        return;
    change(found->second);
    Report({partition, key.bank, key.location});
}

void CInstrumentContent::Append(int32_t partition, SFileKey key, const uint8_t* data, uint32_t length)
{
    CFiles& files = m_partitions[partition].files;
    const auto found = files.find(key);
    // Only the data grows; the size field, from which Usage counts blocks, stays as it was.
    if (found != files.end())
        found->second.data.insert(found->second.data.end(), data, data + length);
}

void CInstrumentContent::RenameBank(int32_t partition, int32_t bank, const std::string& name)
{
    m_partitions[partition].layout.banks[bank].name = name;
    Report({partition, bank, -1});
}

void CInstrumentContent::RemoveAll(int32_t partition)
{
    SPartition& part = m_partitions[partition];
    for (const auto& [key, file] : part.files)
        part.deleted += part.layout.BlocksFor(file.size);
    part.files.clear();
    Report({partition, -1, -1});
}

uint32_t CInstrumentContent::EraseDeleted(int32_t partition, uint32_t blocks)
{
    SPartition& part = m_partitions[partition];
    // The limit keeps the unsigned count from wrapping: asked for 8 with 5 deleted, it erases 5.
    // With nothing deleted it returns 0 and sends no report.
    const uint32_t erased = std::min(blocks, part.deleted);
    part.deleted -= erased;
    if (erased)
        Report({partition, -1, -1});
    return erased;
}

void CInstrumentContent::LoadPartition(int32_t partition, CFiles files, uint32_t deleted,
                                 const std::vector<SBankProfile>& banks)
{
    SPartition& part = m_partitions[partition];
    part.files = std::move(files);
    part.deleted = deleted;
    // Only the names come from the saved banks; the sizes stay those of the profile, and surplus
    // saved banks are ignored.
    for (size_t b = 0; b < banks.size() && b < part.layout.banks.size(); ++b)
        part.layout.banks[b].name = banks[b].name;
}

void CInstrumentContent::Report(const SChange& change) const
{
    for (const CListener& listener : m_listeners)
        listener(change);
}

} // namespace Sim

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "sim/partitionprofile.h"

namespace Sim {

// What the instrument stores: per partition its layout, its files by location and the
// blocks that deleted files still hold. Every change is reported to the listeners, so that
// change notices and the persistent copy follow it. The content checks nothing a request
// could get wrong: the file-transfer server does that before it asks for a change.
class CInstrumentContent {
public:
    // A change of one location ({p, b, l}), of a bank ({p, b, -1}) or of a partition
    // ({p, -1, -1}, its usage or all its files).
    struct SChange {
        int32_t partition;
        int32_t bank;
        int32_t location;
    };
    using CListener = std::function<void(const SChange&)>;
    using CFiles = std::map<SFileKey, SStoredFile>;
    // File count, free blocks, used blocks, deleted blocks, reserved blocks.
    using CUsage = std::array<uint32_t, 5>;

    CInstrumentContent(std::vector<SPartitionProfile> partitions, uint32_t contentVersion);

    void AddListener(CListener listener) { m_listeners.push_back(std::move(listener)); }

    uint32_t ContentVersion() const { return m_contentVersion; }
    int32_t PartitionCount() const { return static_cast<int32_t>(m_partitions.size()); }
    bool IsPartition(int32_t partition) const { return partition >= 0 && partition < PartitionCount(); }
    const SPartitionProfile& Layout(int32_t partition) const { return m_partitions[partition].layout; }
    // Whether the key names a location of one of the partition's banks.
    bool IsLocation(int32_t partition, SFileKey key) const;
    const CFiles& Files(int32_t partition) const { return m_partitions[partition].files; }
    // The file that starts at the key; null when none does.
    const SStoredFile* Find(int32_t partition, SFileKey key) const;
    // Whether a file of count locations could start at the key: inside its bank and no
    // location of it taken by another file (except the one at ignore).
    bool IsFree(int32_t partition, SFileKey key, uint32_t count, std::optional<SFileKey> ignore = {}) const;
    // The first location from which count locations are free, searching the bank (every
    // bank when -1) from its first location.
    std::optional<SFileKey> FirstFree(int32_t partition, int32_t bank, uint32_t count) const;
    bool HasName(int32_t partition, const std::string& name) const;

    CUsage Usage(int32_t partition) const;
    uint32_t FreeBlocks(int32_t partition) const { return Usage(partition)[1]; }
    uint32_t DeletedBlocks(int32_t partition) const { return m_partitions[partition].deleted; }

    void Add(int32_t partition, SFileKey key, SStoredFile file, bool report = true);
    // The file's blocks become deleted space where the partition keeps it, else free.
    void Remove(int32_t partition, SFileKey key);
    void Move(int32_t partition, SFileKey from, SFileKey to);
    void Swap(int32_t partition, SFileKey first, SFileKey second);
    // Changes a file in place and reports it.
    void Change(int32_t partition, SFileKey key, const std::function<void(SStoredFile&)>& change);
    // Appends bytes to an incomplete file without a report: a file being written is
    // reported once, when it is complete or closed.
    void Append(int32_t partition, SFileKey key, const uint8_t* data, uint32_t length);
    void RenameBank(int32_t partition, int32_t bank, const std::string& name);
    // Removes every file; their blocks become deleted space, to be erased.
    void RemoveAll(int32_t partition);
    // Erases up to blocks of deleted space; how many were erased.
    uint32_t EraseDeleted(int32_t partition, uint32_t blocks);
    // The storage of the largest file removed so far, emptied, when it holds size bytes
    // and not more than twice as many; else none. A new file reuses it, as the instrument's memory is reused, instead of
    // touching fresh pages.
    Bytes TakeStorage(size_t size);
    // Sets a partition as the persistent copy holds it (no report).
    void LoadPartition(int32_t partition, CFiles files, uint32_t deleted, const std::vector<SBankProfile>& banks);

private:
    struct SPartition {
        SPartitionProfile layout;
        CFiles files;
        uint32_t deleted = 0;
    };

    void Report(const SChange& change) const;

    std::vector<SPartition> m_partitions;
    uint32_t m_contentVersion;
    std::vector<CListener> m_listeners;
    Bytes m_spareStorage;
};

} // namespace Sim

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::Protocol::FileTransfer {

// What the client knows of the instrument's partitions: the records the last partition
// list gave, and the partition opened by the last successful Begin.
class CPartitionTable {
public:
    static constexpr int kCount = 32;

    // A partition's record (0 to 31).
    const SPartitionInfo& Get(int partition) const { return m_records.at(static_cast<size_t>(partition)); }
    SPartitionInfo& At(size_t index) { return m_records[index]; }
    const SPartitionInfo* Data() const { return m_records.data(); }

    // -1 when none is open.
    int Current() const { return m_current; }
    void SetCurrent(int partition) { m_current = partition; }
    // The record of the open partition; only while one is open.
    SPartitionInfo& Open() { return m_records[static_cast<size_t>(m_current)]; }
    const SPartitionInfo& Open() const { return m_records[static_cast<size_t>(m_current)]; }
    // Replies name bank and location only: the partition is the open one.
    SFileLocation InOpen(int32_t bank, int32_t location) const { return {m_current, bank, location}; }
    // The largest multiple of the open partition's transfer unit that fits a block of
    // maxBlockSize; 0 when the unit exceeds it.
    uint32_t BlockSizeForOpen(uint32_t maxBlockSize) const;

private:
    std::array<SPartitionInfo, kCount> m_records{};
    int m_current = -1;
};

} // namespace Orsk::Protocol::FileTransfer

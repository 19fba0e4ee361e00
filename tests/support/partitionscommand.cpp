/*
 * Fills a fixed table of partitions from a name, flags and bank labels, and looks them up by index
 * with a range check.
 */
#include "tests/support/partitionscommand.h"

namespace Sorvel::Test {

Orsk::FileManager::CPartition& CPartitionsCommand::AddPartition(const wxString& name,
                                                                std::initializer_list<size_t> flags,
                                                                std::initializer_list<const char*> bankLabels)
{
    Orsk::Protocol::FileTransfer::SPartitionInfo info;
    info.index = m_count;
    info.name = name;
    // The values passed are positions in the flag array, not bit masks.
    for (size_t flag : flags)
        info.flags[flag] = 1;
    info.bankCount = static_cast<uint32_t>(bankLabels.size());
    size_t bank = 0;
    for (const char* label : bankLabels) {
        // Each bank gets 64 places whatever its label; two labels give banks 0 and 1.
        info.banks[bank].size = 64;
        info.banks[bank++].SetName(label);
    }
    // The index stored in info and the slot used here are the same number, taken before m_count
    // goes up.
    CPartition& partition = m_partitions[static_cast<size_t>(m_count++)];
    partition.SetInfo(info);
    return partition;
}

const Orsk::FileManager::CPartition* CPartitionsCommand::GetPartition(int index) const
{
    return index >= 0 && index < m_count ? &m_partitions[static_cast<size_t>(index)] : nullptr;
}

Orsk::FileManager::CPartition* CPartitionsCommand::GetPartition(int index)
{
    return index >= 0 && index < m_count ? &m_partitions[static_cast<size_t>(index)] : nullptr;
}

} // namespace Sorvel::Test

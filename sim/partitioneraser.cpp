/*
 * Runs one erase at a time on an instrument's content, moved on by status polls and not by a
 * clock. StartClean or StartFormat records the erase, each Poll takes it a step further and frees
 * deleted blocks, and a finished or cancelled erase is kept in m_last for later polls to report. A
 * new start replaces a running erase without keeping its progress.
 */
#include "sim/partitioneraser.h"

#include <algorithm>
#include <utility>

#include "sim/instrumentcontent.h"

namespace Sim {

void CPartitionEraser::StartClean(int32_t partition, uint32_t blocks)
{
    const uint32_t deleted = m_content.DeletedBlocks(partition);
    // The surplus serves one clean and is capped by what is left: with 10 deleted blocks, 8 asked
    // and a surplus of 5, extra is 2. Asking for more than is deleted would wrap the unsigned
    // difference.
    const uint32_t extra = std::min(std::exchange(m_surplus, 0), deleted - blocks);
    m_erase = SErase{partition, blocks, 0, deleted, extra};
}

void CPartitionEraser::StartFormat(int32_t partition)
{
    const SPartitionProfile& layout = m_content.Layout(partition);
    m_content.RemoveAll(partition);
    const uint32_t total = layout.blockCount - std::min(layout.reservedBlocks, layout.blockCount);
    m_erase = SErase{partition, total, 0, m_content.DeletedBlocks(partition)};
}

CPartitionEraser::SProgress CPartitionEraser::Poll()
{
    Advance();
    const SErase& erase = m_erase ? *m_erase : m_last;
    return {erase.total, erase.done, m_erase.has_value()};
}

void CPartitionEraser::Advance()
{
    if (!m_erase)
        return;
    SErase& erase = *m_erase;
    const uint32_t target = erase.total + erase.extra;
    // Rounding up ends a default erase within four polls: a target of 10 goes 3, 3, 3, 1.
    const uint32_t step = m_step ? m_step : std::max<uint32_t>((target + 3) / 4, 1);
    const uint32_t blocks = std::min(step, target - erase.done);
    erase.done += blocks;
    // Deleted space goes first, whether a clean erases only it or a format the whole
    // partition.
    const uint32_t remaining = erase.deletedAtStart - std::min(erase.done, erase.deletedAtStart);
    const uint32_t deleted = m_content.DeletedBlocks(erase.partition);
    if (deleted > remaining)
        m_content.EraseDeleted(erase.partition, deleted - remaining);
    if (erase.done >= target) {
        m_last = erase;
        m_erase.reset();
    }
}

bool CPartitionEraser::Cancel()
{
    if (!m_erase)
        return false;
    m_last = *m_erase;
    m_erase.reset();
    return true;
}

} // namespace Sim

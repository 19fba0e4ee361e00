#include "orsk/codec/valuearena.h"

#include <algorithm>

#include "orsk/codec/hugepages.h"

namespace Orsk::Codec {

namespace {

constexpr size_t kAlignment = 16;
// An arena that starts on small pages cuts its first blocks from a region this large, of
// small pages: as much as the stream of a short stroke first takes. A file that holds no
// more writes no huge page; a larger one loses at most these pages' faults.
constexpr size_t kSmallRegionBytes = size_t(64) << 10;
// The last huge page of values is kept in small pages only where they are foreseen to fill
// this much of it at most: the page whole then holds at least as much unwritten as written,
// and the small pages cost a fault each, on a busy virtual machine tens of microseconds (a
// file of 2,853 short samples whose last page took 1.7 MB in small pages decoded about a
// fifth slower on one thread).
constexpr size_t kSmallLastBytes = kHugePageBytes / 2;
// The last values' small pages are brought in this much at a time, at least: a call for each
// block of thousands of short strokes cost more than their pages, and each page brought in
// ahead is held before its values are written and costs a fault (256 KB at a time brought in
// 35 pages more a decode of 25 samples of 3 s than this).
constexpr size_t kBringInStretch = size_t(64) << 10;

} // namespace

CValueArena::CValueArena(size_t regionBytes, EStart start)
    : m_regionBytes(regionBytes), m_smallFirst(start == START_ON_SMALL_PAGES)
{
}

std::shared_ptr<uint8_t> CValueArena::NewRegion(size_t bytes, ELargeBlockUse use)
{
    TLargeBlock block = MakeLargeBlock(bytes, use);
    const SLargeBlockFree free = block.get_deleter();
    return std::shared_ptr<uint8_t>(block.release(), free);
}

CValueArena::SBlock CValueArena::Take(size_t bytes, ELargeBlockUse use)
{
    const size_t rounded = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    // One hold of the lock for the common case, a block cut from the region: workers that
    // take a block for each of thousands of short strokes otherwise meet at it twice each.
    std::unique_lock lock(m_mutex);
    const bool last = m_counting && m_takesLeft == 1;
    m_takesLeft -= m_takesLeft != 0 ? 1 : 0;
    SBlock block = TakeLocked(lock, rounded, use);
    if (!lock.owns_lock())
        lock.lock();
    ++m_taken;
    m_takenBytes += rounded;
    // The small pages brought in ahead of the last values go back at once. A huge page whole
    // is split no earlier than the owner is done: split while the last values are written
    // into it, it cost a decode of 25 samples of near-silence a fifth of its time, and
    // freed nothing at the run's highest moment.
    if (last && m_smallFrom != SIZE_MAX)
        ReleaseRest();
    return block;
}

CValueArena::SBlock CValueArena::TakeLocked(std::unique_lock<std::mutex>& lock, size_t rounded, ELargeBlockUse use)
{
    auto best = m_recycled.end();
    for (auto it = m_recycled.begin(); it != m_recycled.end(); ++it) {
        if (it->bytes >= rounded && (best == m_recycled.end() || it->bytes < best->bytes))
            best = it;
    }
    if (best != m_recycled.end()) {
        SBlock block = std::move(best->block);
        m_recycled.erase(best);
        return block;
    }
    // The rest of the huge page that the region's last block ends in is in memory already,
    // as lent bytes are: a block that fits there goes there first, so that the region's last
    // huge page is not left part empty behind values cut from lent bytes.
    const size_t touchedEnd = std::min(m_currentBytes, (m_used + kHugePageBytes - 1) & ~(kHugePageBytes - 1));
    if (!m_region || m_used + rounded > touchedEnd) {
        if (SBlock lent = TakeLent(rounded); lent.data != nullptr)
            return lent;
    }
    if (rounded > m_regionBytes) {
        lock.unlock();
        std::shared_ptr<uint8_t> own = NewRegion(rounded, use);
        uint8_t* data = own.get();
        return {std::move(own), data};
    }
    if (m_smallFirst && !m_region && rounded <= kSmallRegionBytes) {
        m_region = NewRegion(kSmallRegionBytes, LARGE_BLOCK_IN_PART);
        m_currentBytes = kSmallRegionBytes;
    }
    if (!m_region || m_currentBytes - m_used < rounded) {
        // No block will be cut from the rest of the region left.
        ReleaseRest();
        // Blocks of all uses are cut from it, not all written whole.
        m_region = NewRegion(m_regionBytes, LARGE_BLOCK_IN_PART);
        m_currentBytes = m_regionBytes;
        m_used = 0;
        m_smallFrom = SIZE_MAX;
    }
    uint8_t* data = m_region.get() + m_used;
    if (use == LARGE_BLOCK_WHOLE)
        BringInLastValues(m_used, m_used + rounded);
    m_used += rounded;
    m_lastUse = use;
    return {m_region, data};
}

void CValueArena::ReleaseRest()
{
    if (!m_region)
        return;
    // Above all the part of a huge page that the last block's end brings in. A block written
    // whole, which another thread may still be writing, has its end brought in first; one
    // written in part may never reach its end.
    if (m_lastUse == LARGE_BLOCK_WHOLE)
        ReleasePagesBehind(m_region.get(), m_currentBytes, m_used);
    else
        ReleasePages(m_region.get(), m_currentBytes, m_used, m_currentBytes - m_used);
}

void CValueArena::BringInLastValues(size_t from, size_t to)
{
    if (!m_counting || m_taken == 0)
        return;
    // The first huge page the block reaches that no block before it did, and where the
    // blocks to come will end, at the bytes the blocks so far took each.
    const size_t fresh = (from + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const size_t foreseen = to + m_takesLeft * (m_takenBytes / m_taken);
    if (m_smallFrom == SIZE_MAX && to > fresh && fresh < m_currentBytes && foreseen <= fresh + kSmallLastBytes) {
        KeepSmallPages(m_region.get(), m_currentBytes, fresh);
        m_smallFrom = fresh;
        m_broughtIn = fresh;
    }
    // A stretch at a time, not a block: for thousands of short strokes a call each cost
    // more than the pages. What lies past the last block goes back with the rest of the
    // region.
    const size_t smallEnd = m_smallFrom + kHugePageBytes;
    if (m_smallFrom != SIZE_MAX && to > m_broughtIn && m_broughtIn < smallEnd) {
        const size_t until = std::min(std::max(to, m_broughtIn + kBringInStretch), smallEnd);
        BringIn(m_region.get(), m_currentBytes, std::max(from, m_broughtIn), until);
        m_broughtIn = until;
    }
}

void CValueArena::ExpectTakes(size_t count)
{
    const std::lock_guard lock(m_mutex);
    m_counting = true;
    m_takesLeft = count;
}

void CValueArena::GiveBackRest()
{
    const std::lock_guard lock(m_mutex);
    ReleaseRest();
    m_region.reset();
    m_used = 0;
    m_currentBytes = 0;
}

CValueArena::SBlock CValueArena::TakeLent(size_t rounded)
{
    for (SLent& lent : m_lent) {
        auto* const at = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(lent.next) + kAlignment - 1) &
                                                    ~uintptr_t(kAlignment - 1));
        if (at <= lent.end && size_t(lent.end - at) >= rounded) {
            lent.next = at + rounded;
            return {lent.holder, at};
        }
    }
    return {};
}

void CValueArena::Lend(std::shared_ptr<uint8_t> holder, uint8_t* data, size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_lent.push_back({std::move(holder), data, data, data + bytes});
}

void CValueArena::ExtendLent(const uint8_t* data, size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    const auto lent = std::find_if(m_lent.begin(), m_lent.end(), [data](const SLent& l) { return l.data == data; });
    if (lent != m_lent.end())
        lent->end = lent->data + bytes;
}

uint8_t* CValueArena::Withdraw(const uint8_t* data)
{
    const std::lock_guard lock(m_mutex);
    const auto lent = std::find_if(m_lent.begin(), m_lent.end(), [data](const SLent& l) { return l.data == data; });
    if (lent == m_lent.end())
        return const_cast<uint8_t*>(data);
    uint8_t* const next = lent->next;
    m_lent.erase(lent);
    return next;
}

void CValueArena::Recycle(SBlock block, size_t bytes)
{
    // A block with a region of its own is let go at once: its memory returns to the system
    // rather than wait, perhaps to the end, for a request that large.
    if (block.data == nullptr || bytes > m_regionBytes)
        return;
    const std::lock_guard lock(m_mutex);
    m_recycled.push_back({std::move(block), bytes});
}

} // namespace Orsk::Codec

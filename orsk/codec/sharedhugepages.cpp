#include "orsk/codec/internal/sharedhugepages.h"

#include <algorithm>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#include "orsk/codec/hugepages.h"

namespace Orsk::Codec {

namespace {

// The block's last huge pages are brought in by their own writers only. A stroke's peak of
// memory comes as its last pieces are written while the loaded file's last pages are still
// held; brought in a piece ahead, each of those pages added to that peak: a stroke of 50 MB
// decoded on four threads took 1.11 times its values instead of 1.07.
constexpr size_t kKeptBack = 4;

} // namespace

CSharedHugePages::CSharedHugePages(uint8_t* block, size_t bytes) : m_block(block), m_bytes(bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (block == nullptr || bytes < kHugePageBytes)
        return;
    const auto begin = reinterpret_cast<uintptr_t>(block);
    m_first = begin & ~uintptr_t(kHugePageBytes - 1);
    m_count = (begin + bytes - m_first + kHugePageBytes - 1) / kHugePageBytes;
    m_pages = std::make_unique<std::atomic<uint8_t>[]>(m_count);
#endif
}

void CSharedHugePages::BringIn(size_t from, size_t bytes)
{
    if (!m_pages || bytes == 0 || from >= m_bytes)
        return;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_block) + from;
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_block) + std::min(m_bytes, from + bytes);
    const size_t last = (end - 1 - m_first) / kHugePageBytes;
    bool aheadTaken = false;
    for (size_t page = (begin - m_first) / kHugePageBytes; page <= last; ++page) {
        if (Take(page))
            continue;
        // While another thread brings in a page of the range, this one brings in the page
        // behind it, which the next piece writes, instead of waiting idle: waiting made a
        // long stroke's decode on four threads slower than clearing a page of its own, which
        // is thrown away, did. Only that one page, which is soon written.
        if (!aheadTaken && last + 1 + kKeptBack < m_count)
            Take(last + 1);
        aheadTaken = true;
        while (m_pages[page].load(std::memory_order_acquire) != PAGE_IN)
            std::this_thread::yield();
    }
}

bool CSharedHugePages::Take(size_t page)
{
    uint8_t fresh = PAGE_FRESH;
    if (!m_pages[page].compare_exchange_strong(fresh, PAGE_COMING, std::memory_order_acq_rel))
        return false;
#ifdef MADV_POPULATE_WRITE
    // The page's part inside the block, on whole small pages: bringing a page in leaves its
    // bytes as they are, so a neighbour's bytes on a small page at an end are safe. Only
    // advice: where it fails, the owner's first write brings the page in.
    const auto small = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t low = std::max(m_first + page * kHugePageBytes, reinterpret_cast<uintptr_t>(m_block)) & ~(small - 1);
    const uintptr_t high = std::min(m_first + (page + 1) * kHugePageBytes, reinterpret_cast<uintptr_t>(m_block) + m_bytes);
    madvise(reinterpret_cast<void*>(low), high - low, MADV_POPULATE_WRITE);
#endif
    m_pages[page].store(PAGE_IN, std::memory_order_release);
    return true;
}

} // namespace Orsk::Codec

#include "orsk/codec/hugepages.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace Orsk::Codec {

namespace {

constexpr size_t kHugePage = kHugePageBytes;

size_t RoundUp(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

bool Mapped(size_t bytes) { return bytes >= kHugePageAdviceBytes; }

// Whether a mapped block's last piece is less than half a huge page.
bool ShortTail(size_t bytes) { return RoundUp(bytes) - bytes > kHugePage / 2; }

// Gives back what a block's last huge page holds past the small page the block ends in.
void GiveBackPastEnd(uint8_t* block, size_t bytes)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t used = (bytes + page - 1) / page * page;
    madvise(block + used, RoundUp(bytes) - used, MADV_DONTNEED);
}

// Whether no small page of [at, at + bytes) is in memory; at is page aligned. A range that
// cannot be asked about counts as in memory.
bool NoneResident(uint8_t* at, size_t bytes)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    unsigned char resident[kHugePage / 4096] = {};
    const size_t pages = std::min((bytes + page - 1) / page, sizeof resident);
    if (mincore(at, pages * page, resident) != 0)
        return false;
    return std::all_of(resident, resident + pages, [](unsigned char flags) { return (flags & 1) == 0; });
}

} // namespace

void* AllocateLargeBlock(size_t bytes, ELargeBlockUse use)
{
    if (!Mapped(bytes))
        return new uint8_t[bytes];
    // A huge page more than needed, so that an aligned run of whole huge pages fits; the
    // ends around it go back at once.
    const size_t length = RoundUp(bytes);
    void* mapping = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t aligned = (begin + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned != begin)
        munmap(mapping, aligned - begin);
    if (const size_t after = begin + length + kHugePage - (aligned + length); after != 0)
        munmap(reinterpret_cast<void*>(aligned + length), after);
    auto* block = reinterpret_cast<uint8_t*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only advice: where the kernel refuses, the block keeps its small pages.
    const bool shortTail = ShortTail(bytes);
    madvise(block, shortTail && use == LARGE_BLOCK_IN_PART ? bytes & ~(kHugePage - 1) : length, MADV_HUGEPAGE);
    if (shortTail && use == LARGE_BLOCK_WHOLE) {
        // One write brings in the last huge page; giving back what lies past the block's
        // last small page splits it.
        block[bytes - 1] = 0;
        GiveBackPastEnd(block, bytes);
    }
#endif
    return block;
}

void FreeLargeBlock(void* block, size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (Mapped(bytes))
        munmap(block, RoundUp(bytes));
    else
        delete[] static_cast<uint8_t*>(block);
}

void ReleasePages(const uint8_t* block, size_t blockBytes, size_t from, size_t bytes) noexcept
{
    if (block == nullptr || !Mapped(blockBytes) || from >= blockBytes)
        return;
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t end = std::min(blockBytes, from + bytes);
    const size_t first = (from + page - 1) / page * page;
    // A range to the block's end takes what lies past it in its last page with it: a block
    // used whole keeps its last huge page whole, up to a megabyte past its end, which would
    // otherwise stay as long as the mapping, with the values cut from a payload.
    const size_t last = end == blockBytes ? RoundUp(blockBytes) : end / page * page;
    // Only advice: a kernel that keeps the pages just keeps the memory.
    if (last > first)
        madvise(const_cast<uint8_t*>(block) + first, last - first, MADV_DONTNEED);
}

void ReleasePagesBehind(uint8_t* block, size_t blockBytes, size_t used) noexcept
{
    if (block == nullptr || !Mapped(blockBytes) || used >= blockBytes)
        return;
#ifdef MADV_POPULATE_WRITE
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t hugeStart = used & ~(kHugePage - 1);
    const size_t usedEnd = (used + page - 1) / page * page;
    // Only advice: a kernel without it brings the page in on the owner's next write.
    if (usedEnd > hugeStart && usedEnd <= blockBytes) {
        // A huge page nobody has written yet is brought in as small pages, only as far as
        // the bytes used: brought in whole and then split, it would hold all its memory for
        // a moment, which at the end of a decode is the moment the process holds most.
        // Brought in by one call, the small pages cost about two faults of a huge page.
        if (NoneResident(block + hugeStart, usedEnd - hugeStart))
            madvise(block + hugeStart, std::min(kHugePage, blockBytes - hugeStart), MADV_NOHUGEPAGE);
        madvise(block + hugeStart, usedEnd - hugeStart, MADV_POPULATE_WRITE);
    }
#endif
    ReleasePages(block, blockBytes, used, blockBytes - used);
}

void KeepSmallPages(uint8_t* block, size_t blockBytes, size_t pageStart) noexcept
{
#ifdef MADV_NOHUGEPAGE
    if (block != nullptr && Mapped(blockBytes) && pageStart < blockBytes)
        madvise(block + pageStart, std::min(kHugePage, RoundUp(blockBytes) - pageStart), MADV_NOHUGEPAGE);
#endif
}

void BringIn(uint8_t* block, size_t blockBytes, size_t from, size_t to) noexcept
{
#ifdef MADV_POPULATE_WRITE
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t first = from / page * page;
    const size_t last = std::min(RoundUp(blockBytes), (to + page - 1) / page * page);
    if (block != nullptr && Mapped(blockBytes) && last > first)
        madvise(block + first, last - first, MADV_POPULATE_WRITE);
#endif
}

void TrimLargeBlock(uint8_t* block, size_t bytes) noexcept
{
#ifdef MADV_HUGEPAGE
    if (block != nullptr && Mapped(bytes) && ShortTail(bytes))
        GiveBackPastEnd(block, bytes);
#endif
}

void SLargeBlockFree::operator()(uint8_t* block) noexcept
{
    if (region)
        region.reset();
    else
        FreeLargeBlock(block, bytes);
}

TLargeBlock MakeLargeBlock(size_t bytes, ELargeBlockUse use)
{
    return TLargeBlock(static_cast<uint8_t*>(AllocateLargeBlock(bytes, use)), SLargeBlockFree(bytes));
}

} // namespace Orsk::Codec

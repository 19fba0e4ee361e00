#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "orsk/codec/hugepages.h"

namespace Orsk::Codec {

// Hands out the blocks that the strokes of one file are held in while it is decoded or
// encoded (decoded values, coded frames), cut one after another from large regions on huge
// pages: a file of many short strokes then costs a fault per huge page too, where a block of
// each stroke's own would cost one per small page. Safe to use from several threads at once.
// A region stays while any block cut from it is held, the arena gone or not; the rest of a
// region too short for the next block goes back to the system when the next region starts.
class CValueArena {
public:
    // Where the first blocks go: an owner that knows its file is large takes huge pages at
    // once; one that does not (an encode, whose output may be a few short strokes) cuts its
    // first blocks from a small region of small pages, so that a small file does not clear a
    // whole huge page on its first write.
    enum EStart { START_ON_HUGE_PAGES, START_ON_SMALL_PAGES };

    // Blocks are cut from regions of regionBytes; a larger one gets a region of its own.
    explicit CValueArena(size_t regionBytes, EStart start = START_ON_HUGE_PAGES);
    CValueArena(const CValueArena&) = delete;
    CValueArena& operator=(const CValueArena&) = delete;

    struct SBlock {
        // Holds the region the block was cut from.
        std::shared_ptr<uint8_t> region;
        // bytes uninitialised bytes, aligned to 16.
        uint8_t* data = nullptr;
    };
    // A recycled block of at least bytes when there is one (the smallest such), otherwise a
    // fresh one; a block larger than a region gets one of its own, made for the use its
    // holder makes of it (a stroke's decoded values are written whole, so the short last
    // piece of their region is brought in at once, not a small page at a time). Throws
    // std::bad_alloc.
    SBlock Take(size_t bytes, ELargeBlockUse use = LARGE_BLOCK_IN_PART);
    // Takes back a block of bytes whose holder is done with it, for a later Take: a file
    // whose strokes are written while others are coded then keeps only the strokes under
    // way in fresh memory, whatever its length. A block larger than a region is freed.
    void Recycle(SBlock block, size_t bytes);
    // Lends the arena bytes that holder keeps in memory anyway and no one reads any more (a
    // loaded payload's bytes already decoded, on a huge page that a stroke still under way
    // reads): until they are withdrawn, Take cuts blocks from their front when neither a
    // recycled block nor the rest of the huge page that the region's last block ends in
    // holds them, before it takes fresh memory, so that values fill memory held already
    // instead of taking more. The blocks cut hold holder.
    void Lend(std::shared_ptr<uint8_t> holder, uint8_t* data, size_t bytes);
    // The bytes lent at data now reach bytes from it: the bytes behind them are lent too, so
    // that a block may lie across both.
    void ExtendLent(const uint8_t* data, size_t bytes);
    // Ends the loan of the bytes lent at data: answers where the blocks Take cut from their
    // front end (data when it cut none); the bytes behind that are the lender's again.
    uint8_t* Withdraw(const uint8_t* data);

    // Gives back the pages of the region behind its last block, the rest of the huge page it
    // ends in above all: for an owner that takes no more blocks, so that the blocks it gave
    // out hold no more memory than they fill. A later Take starts a new region.
    void GiveBackRest();
    // The owner will take count blocks more, and no others (a decode, one for each stroke).
    // The huge page that the blocks still to come will fill less than half of, at the bytes
    // the blocks so far took each, is kept in small pages, brought in a stretch at a time as
    // the blocks reach them: brought in whole by its first write, it would hold all its
    // memory through the end of the run, when memory is at its highest. Once the last block
    // is cut, what was brought in past it goes back. A Take beyond them still gets its
    // block.
    void ExpectTakes(size_t count);

private:
    struct SRecycled {
        SBlock block;
        size_t bytes;
    };
    struct SLent {
        std::shared_ptr<uint8_t> holder;
        uint8_t* data;
        // Where the next block is cut, and the end of the bytes lent.
        uint8_t* next;
        uint8_t* end;
    };

    // Take's work, under the lock, which it lets go of to map a region of a block's own.
    SBlock TakeLocked(std::unique_lock<std::mutex>& lock, size_t rounded, ELargeBlockUse use);
    // A block cut from the bytes lent, when they hold one of rounded bytes; under the lock.
    SBlock TakeLent(size_t rounded);
    // The pages of the region behind its last block go back; under the lock.
    void ReleaseRest();
    // Brings in a block of values just cut from the region at [from, to), in small pages
    // where the values to come will fill only a part of its last huge page; under the lock.
    void BringInLastValues(size_t from, size_t to);

    static std::shared_ptr<uint8_t> NewRegion(size_t bytes, ELargeBlockUse use);

    const size_t m_regionBytes;
    std::mutex m_mutex;
    std::shared_ptr<uint8_t> m_region;
    size_t m_used = 0;
    // How the holder of the last block cut from the region writes it.
    ELargeBlockUse m_lastUse = LARGE_BLOCK_IN_PART;
    // The blocks the owner said it would still take (while it counts), and the blocks taken
    // and their bytes, by which the bytes still to come are foreseen.
    bool m_counting = false;
    size_t m_takesLeft = 0;
    size_t m_taken = 0;
    size_t m_takenBytes = 0;
    // Where the region's huge page kept in small pages starts, for the last values (none:
    // SIZE_MAX), and how far its small pages are brought in.
    size_t m_smallFrom = SIZE_MAX;
    size_t m_broughtIn = 0;
    const bool m_smallFirst;
    // The size of the region blocks are cut from now.
    size_t m_currentBytes = 0;
    std::vector<SRecycled> m_recycled;
    std::vector<SLent> m_lent;
};

} // namespace Orsk::Codec

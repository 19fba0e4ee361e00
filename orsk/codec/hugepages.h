#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orsk::Codec {

// Large blocks are worth backing with huge pages: on a machine where the first touch of a
// fresh page is dear (a virtual machine above all), filling a decoded sample costs more in
// page faults than in decoding. Blocks below this (half a huge page) come from the heap.
constexpr size_t kHugePageAdviceBytes = size_t(1) << 20;
// The size of a huge page, to which the large blocks are aligned.
constexpr size_t kHugePageBytes = size_t(2) << 20;

// How much of a large block its owner writes, and when.
enum ELargeBlockUse {
    // Maybe only a part: the block takes memory for what is written.
    LARGE_BLOCK_IN_PART,
    // All of it, while it is held (decoded values): its short last piece is filled in now.
    LARGE_BLOCK_WHOLE,
    // All of it, straight away, by an owner that then calls TrimLargeBlock (a loaded
    // payload): the last huge page is written whole and only then split, which costs less
    // than writing its small pages after a split.
    LARGE_BLOCK_WHOLE_THEN_TRIMMED,
};

// A block of bytes for the codec's large buffers (loaded payloads, encoded output, decoded
// values), left uninitialised. From kHugePageAdviceBytes up it is a mapping of its own,
// aligned to whole huge pages and advised to use them, so that its first touch costs one
// fault per huge page instead of one per small page. A short last piece, below half a huge
// page, would waste more than it saves on a huge page of its own and keeps small pages;
// for a block used whole, it takes a huge page all the same, and what lies past the
// block's last small page is given back (at once, or by TrimLargeBlock once the block is
// written), which costs a fraction of a fault on each small page (on a virtual machine,
// tens of microseconds each). Where the kernel has no huge pages it is an ordinary mapping.
// Throws std::bad_alloc.
void* AllocateLargeBlock(size_t bytes, ELargeBlockUse use = LARGE_BLOCK_IN_PART);
// Frees a block of AllocateLargeBlock; bytes is the size it was asked for.
void FreeLargeBlock(void* block, size_t bytes) noexcept;
// Gives the memory of the whole pages inside a range of a block back to the system while
// the rest of the block lives on: for a block read front to back by parts, such as a loaded
// payload whose strokes have been decoded. The range must be one nobody reads again (its
// pages read as zeros afterwards); the pages it only touches at its ends are kept for the
// neighbours, but for the block's end: a range up to it gives back what its last huge page
// holds past it too. Only mappings of their own give anything back: a block of blockBytes
// below kHugePageAdviceBytes, from the heap, is left alone.
void ReleasePages(const uint8_t* block, size_t blockBytes, size_t from, size_t bytes) noexcept;

// Gives back the pages of a block behind its first used bytes, which their owner may still
// be writing: the huge page those bytes end in is brought in first, so that giving back the
// rest splits it while it holds them, and they keep their small pages. Given back before
// being brought in, the rest of that huge page would come back whole with the owner's next
// write there, to stay as long as the block. Like ReleasePages, only for a mapping of its
// own.
void ReleasePagesBehind(uint8_t* block, size_t blockBytes, size_t used) noexcept;

// Keeps the huge page of a block that starts at pageStart (a multiple of kHugePageBytes) in
// small pages: for a page that only a part of will be written (the last values of a run),
// brought in by BringIn as far as it is written, where its first write would bring it in
// whole. Only advice, and only for a mapping of its own, as ReleasePages.
void KeepSmallPages(uint8_t* block, size_t blockBytes, size_t pageStart) noexcept;
// Brings in the small pages of [from, to) of a block at once: one call costs about as much as
// a fault of a huge page for every two megabytes, where writing them would fault on each.
void BringIn(uint8_t* block, size_t blockBytes, size_t from, size_t to) noexcept;

// The deleter of a block of bytes from AllocateLargeBlock, or of a block cut from a larger
// region that others share (which only lets go of its share). It also adopts arrays made
// with new[] (a caller's own block handed to a stream), which it frees with delete[].
struct SLargeBlockFree {
    SLargeBlockFree() = default;
    explicit SLargeBlockFree(size_t size) : bytes(size) {}
    SLargeBlockFree(size_t size, std::shared_ptr<uint8_t> shared) : bytes(size), region(std::move(shared)) {}
    SLargeBlockFree(std::default_delete<uint8_t[]>) noexcept {}

    void operator()(uint8_t* block) noexcept;

    // The size the block was asked for; 0 for an array from new[].
    size_t bytes = 0;
    // The region a block was cut from, while the block is held.
    std::shared_ptr<uint8_t> region;
};

using TLargeBlock = std::unique_ptr<uint8_t[], SLargeBlockFree>;

// Gives back what the last huge page of a block of LARGE_BLOCK_WHOLE_THEN_TRIMMED holds
// past the small page the block ends in, once the block is written: it then holds no more
// than on small pages.
void TrimLargeBlock(uint8_t* block, size_t bytes) noexcept;

// A TLargeBlock of bytes bytes.
TLargeBlock MakeLargeBlock(size_t bytes, ELargeBlockUse use = LARGE_BLOCK_IN_PART);

} // namespace Orsk::Codec

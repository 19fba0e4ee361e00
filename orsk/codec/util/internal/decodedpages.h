#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "orsk/codec/strokeextent.h"

namespace Orsk::Codec {
class CValueArena;
}

namespace Orsk::Codec::Util {

// Gives a loaded payload's memory back to the system by whole huge pages, each once the
// ranges decoded from the payload cover it. Letting go of a part of a huge page splits it
// into small pages: on a machine whose first touch of a page is dear, that costs more than
// decoding, and the scattered small pages it leaves make the next huge page of decoded
// values wait for the kernel to gather free memory. A whole huge page given back is one the
// values can take at once. A long range also gives back its part of the huge pages at its
// ends, and a range its part of the huge page it starts in once it has gone past it, where
// that part is half the page or more: one split of a page a long stroke shares with its
// neighbour. Near the end of a run its owner may have the bytes decoded on huge pages still
// held lent to the value arena instead (LendTo), so that the last strokes' values fill pages
// that a stroke still under way keeps anyway. Not thread-safe: its owner calls it under its
// own lock.
class CDecodedPages {
public:
    // The payload (length bytes, from AllocateLargeBlock) must outlive the object; null
    // gives nothing back.
    CDecodedPages(const uint8_t* payload, uint32_t length);

    // The range [at, at + bytes) is one nobody reads again.
    void Decoded(uint32_t at, uint32_t bytes);
    // From now on the small pages decoded on a huge page still held are lent to arena, held
    // by holder (which keeps the payload), rather than given back in part: a page whose
    // lent bytes the arena cut blocks from keeps those blocks, and the rest of it goes back
    // once it is all decoded. Pages already given back in part lend nothing.
    void LendTo(std::shared_ptr<CValueArena> arena, std::shared_ptr<uint8_t> holder);
    // The run is over: everything the payload still holds goes back but the blocks cut
    // from its lent bytes, which live as long as their holders.
    void Finish();
    // The bytes of the huge pages still held that no extent of going lies across whole:
    // what the payload will still hold once the units of going are decoded, whatever
    // happens to the rest. A page given back in part counts whole, as it may not be split.
    uint64_t HeldBeyond(const std::vector<SStrokeExtent>& going) const;

private:
    // Merges the range with every range it touches or joins; answers the merged range.
    std::pair<uint64_t, uint64_t> Merge(uint32_t at, uint32_t bytes);
    // Gives back the huge pages still held that the merged range covers whole (the
    // payload's last one whole up to its end).
    void ReleaseCoveredPages(uint64_t begin, uint64_t end);
    // A range of a huge page or more gives back its own part of the huge pages at its ends.
    void ReleaseLongRangeEnds(uint32_t at, uint32_t bytes);
    // Lends the small pages of the merged range on the huge pages still held whole that are
    // not lent yet.
    void LendDecoded(uint64_t begin, uint64_t end);
    // Lends [from, to) of a page, when it is worth a block.
    void Lend(size_t page, uint32_t from, uint32_t to);
    // Gives back a page whose bytes were lent, but for the blocks cut from them.
    void ReleaseAroundBlocks(size_t page);
    uint64_t PageEnd(size_t page) const;
    const uint8_t* m_payload;
    uint32_t m_length;
    // The decoded ranges so far, merged: first byte to the byte behind the last.
    std::map<uint32_t, uint32_t> m_ranges;
    // Which huge pages of the payload have gone back whole.
    std::vector<bool> m_released;
    // Of each huge page, where the part given back up to its end starts (the page's end:
    // none).
    std::vector<uint32_t> m_headFrom;
    // Which huge pages gave back a part of themselves: they lend nothing.
    std::vector<bool> m_split;
    // While lending: the arena, what keeps the payload, and the ranges of each page lent,
    // in the order of their places.
    std::shared_ptr<CValueArena> m_arena;
    std::shared_ptr<uint8_t> m_holder;
    std::map<size_t, std::vector<std::pair<uint32_t, uint32_t>>> m_lent;
};

} // namespace Orsk::Codec::Util

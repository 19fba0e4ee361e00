#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Orsk::Codec::Util {

// Gives a loaded payload's memory back to the system by whole huge pages, each once the
// ranges decoded from the payload cover it. Letting go of a part of a huge page splits it
// into small pages: on a machine whose first touch of a page is dear, that costs more than
// decoding, and the scattered small pages it leaves make the next huge page of decoded
// values wait for the kernel to gather free memory. A whole huge page given back is one the
// values can take at once. A long range also gives back its part of the huge pages at its
// ends, and a range its part of the huge page it starts in once it has gone past it, where
// that part is half the page or more: one split of a page a long stroke shares with its
// neighbour. Not thread-safe: its owner calls it under its own lock.
class CDecodedPages {
public:
    // The payload (length bytes, from AllocateLargeBlock) must outlive the object; null
    // gives nothing back.
    CDecodedPages(const uint8_t* payload, uint32_t length);

    // The range [at, at + bytes) is one nobody reads again.
    void Decoded(uint32_t at, uint32_t bytes);

private:
    // Merges the range with every range it touches or joins; answers the merged range.
    std::pair<uint64_t, uint64_t> Merge(uint32_t at, uint32_t bytes);
    // Gives back the huge pages still held that the merged range covers whole (the
    // payload's last one whole up to its end).
    void ReleaseCoveredPages(uint64_t begin, uint64_t end);
    // A range of a huge page or more gives back its own part of the huge pages at its ends.
    void ReleaseLongRangeEnds(uint32_t at, uint32_t bytes);
    const uint8_t* m_payload;
    uint32_t m_length;
    // The decoded ranges so far, merged: first byte to the byte behind the last.
    std::map<uint32_t, uint32_t> m_ranges;
    // Which huge pages of the payload have gone back whole.
    std::vector<bool> m_released;
    // Of each huge page, where the part given back up to its end starts (the page's end:
    // none).
    std::vector<uint32_t> m_headFrom;
};

} // namespace Orsk::Codec::Util

#include "orsk/codec/util/internal/decodedpages.h"

#include <algorithm>
#include <iterator>

#include "orsk/codec/hugepages.h"

namespace Orsk::Codec::Util {

CDecodedPages::CDecodedPages(const uint8_t* payload, uint32_t length)
    : m_payload(payload), m_length(length),
      m_released(payload != nullptr ? (size_t(length) + kHugePageBytes - 1) / kHugePageBytes : 0, false),
      m_headFrom(m_released.size(), 0)
{
    for (size_t page = 0; page < m_headFrom.size(); ++page)
        m_headFrom[page] = uint32_t(std::min<uint64_t>((page + 1) * kHugePageBytes, length));
}

std::pair<uint64_t, uint64_t> CDecodedPages::Merge(uint32_t at, uint32_t bytes)
{
    uint64_t begin = at;
    uint64_t end = std::min<uint64_t>(uint64_t(at) + bytes, m_length);
    // Merged with every range it touches or joins.
    auto next = m_ranges.upper_bound(uint32_t(begin));
    if (next != m_ranges.begin()) {
        const auto before = std::prev(next);
        if (before->second >= begin) {
            begin = before->first;
            end = std::max<uint64_t>(end, before->second);
            m_ranges.erase(before);
        }
    }
    while (next != m_ranges.end() && next->first <= end) {
        end = std::max<uint64_t>(end, next->second);
        next = m_ranges.erase(next);
    }
    m_ranges.emplace(uint32_t(begin), uint32_t(end));
    return {begin, end};
}

void CDecodedPages::ReleaseCoveredPages(uint64_t begin, uint64_t end)
{
    // The huge pages the merged range covers whole (the payload's last one whole up to its
    // end), in runs of those still held.
    const size_t first = size_t((begin + kHugePageBytes - 1) / kHugePageBytes);
    const size_t last = end == m_length ? m_released.size() : size_t(end / kHugePageBytes);
    for (size_t page = first; page < last;) {
        if (m_released[page]) {
            ++page;
            continue;
        }
        const size_t run = page;
        while (page < last && !m_released[page])
            m_released[page++] = true;
        ReleasePages(m_payload, m_length, run * kHugePageBytes, (page - run) * kHugePageBytes);
    }
}

void CDecodedPages::ReleaseLongRangeEnds(uint32_t at, uint32_t bytes)
{
    // A range of a huge page or more (a long stroke) gives back its own part of the huge
    // pages it shares with ranges not yet decoded too: a split at each end of a long
    // stroke costs little, and its neighbours may be decoded last. Being that long, the
    // range reaches past the end of its first huge page and back past the start of its
    // last.
    if (bytes < kHugePageBytes)
        return;
    const uint64_t to = std::min<uint64_t>(uint64_t(at) + bytes, m_length);
    const size_t head = at / kHugePageBytes;
    const size_t tail = size_t(to / kHugePageBytes);
    if (at % kHugePageBytes != 0 && !m_released[head])
        ReleasePages(m_payload, m_length, at, (head + 1) * kHugePageBytes - at);
    if (to % kHugePageBytes != 0 && tail < m_released.size() && !m_released[tail])
        ReleasePages(m_payload, m_length, tail * kHugePageBytes, size_t(to) - tail * kHugePageBytes);
}

void CDecodedPages::Decoded(uint32_t at, uint32_t bytes)
{
    if (m_payload == nullptr || bytes == 0 || at >= m_length)
        return;
    const auto [begin, end] = Merge(at, bytes);
    ReleaseCoveredPages(begin, end);

    // A merged range that has gone past the end of the huge page it starts in gives back
    // its part of that page at once rather than when its stroke ends (a long stroke, which
    // would split it then anyway) or when the neighbour before it is decoded, perhaps last:
    // every stroke under way would otherwise hold up to a huge page of bytes it is done
    // with. Only a part of half the page or more: the neighbour still reading the rest of
    // the page takes a fault on each small page of it once it is split, and for files of
    // strokes of a megabyte or two decoded side by side, splitting for smaller parts made
    // the decode a tenth to a seventh slower for a few per cent less memory at its peak.
    if (const size_t head = size_t(begin / kHugePageBytes);
        begin % kHugePageBytes != 0 && (head + 1) * kHugePageBytes - begin >= kHugePageBytes / 2 &&
        end >= (head + 1) * kHugePageBytes && !m_released[head] && begin < m_headFrom[head]) {
        ReleasePages(m_payload, m_length, size_t(begin), size_t(m_headFrom[head] - begin));
        m_headFrom[head] = uint32_t(begin);
    }

    ReleaseLongRangeEnds(at, bytes);
}

} // namespace Orsk::Codec::Util

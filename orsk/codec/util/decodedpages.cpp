#include "orsk/codec/util/internal/decodedpages.h"

#include <algorithm>
#include <iterator>

#include "orsk/codec/hugepages.h"
#include "orsk/codec/valuearena.h"

namespace Orsk::Codec::Util {

namespace {

// Bytes are lent by whole small pages, as they would be given back.
constexpr uint32_t kSmallPage = 4096;
// Less than this lent is not worth a stroke's values: it waits to grow with its neighbours.
constexpr uint32_t kLeastLent = 16 * kSmallPage;

} // namespace

CDecodedPages::CDecodedPages(const uint8_t* payload, uint32_t length)
    : m_payload(payload), m_length(length),
      m_released(payload != nullptr ? (size_t(length) + kHugePageBytes - 1) / kHugePageBytes : 0, false),
      m_headFrom(m_released.size(), 0), m_split(m_released.size(), false)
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
        if (m_lent.contains(page)) {
            ReleaseAroundBlocks(page++);
            continue;
        }
        const size_t run = page;
        while (page < last && !m_released[page] && !m_lent.contains(page))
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
    if (at % kHugePageBytes != 0 && !m_released[head]) {
        ReleasePages(m_payload, m_length, at, (head + 1) * kHugePageBytes - at);
        m_split[head] = true;
    }
    if (to % kHugePageBytes != 0 && tail < m_released.size() && !m_released[tail]) {
        ReleasePages(m_payload, m_length, tail * kHugePageBytes, size_t(to) - tail * kHugePageBytes);
        m_split[tail] = true;
    }
}

uint64_t CDecodedPages::PageEnd(size_t page) const { return std::min<uint64_t>((page + 1) * kHugePageBytes, m_length); }

void CDecodedPages::LendTo(std::shared_ptr<CValueArena> arena, std::shared_ptr<uint8_t> holder)
{
    if (m_payload == nullptr)
        return;
    m_arena = std::move(arena);
    m_holder = std::move(holder);
}

void CDecodedPages::Lend(size_t page, uint32_t from, uint32_t to)
{
    // Bytes right behind a range lent make it longer: strokes decoded one after another
    // lend one range that the values of a longer stroke fit in.
    if (const auto lent = m_lent.find(page); lent != m_lent.end()) {
        for (auto& [lentFrom, lentTo] : lent->second) {
            if (lentTo == from) {
                m_arena->ExtendLent(m_payload + lentFrom, to - lentFrom);
                lentTo = to;
                return;
            }
        }
    }
    if (to - from < kLeastLent)
        return;
    m_arena->Lend(m_holder, const_cast<uint8_t*>(m_payload) + from, to - from);
    auto& lent = m_lent[page];
    lent.insert(std::upper_bound(lent.begin(), lent.end(), std::make_pair(from, to)), {from, to});
}

void CDecodedPages::LendDecoded(uint64_t begin, uint64_t end)
{
    for (size_t page = size_t(begin / kHugePageBytes); page < m_released.size() && page * kHugePageBytes < end;
         ++page) {
        if (m_released[page] || m_split[page])
            continue;
        const auto from = uint32_t((std::max<uint64_t>(begin, page * kHugePageBytes) + kSmallPage - 1) / kSmallPage *
                                   kSmallPage);
        const auto to = uint32_t(std::min(end, PageEnd(page)) / kSmallPage * kSmallPage);
        if (to <= from)
            continue;
        // The parts of it not lent yet, between the ranges lent before.
        uint32_t cursor = from;
        const auto lent = m_lent.find(page);
        const std::vector<std::pair<uint32_t, uint32_t>> before =
            lent != m_lent.end() ? lent->second : std::vector<std::pair<uint32_t, uint32_t>>{};
        for (const auto& [lentFrom, lentTo] : before) {
            if (lentTo <= cursor)
                continue;
            if (lentFrom >= to)
                break;
            if (lentFrom > cursor)
                Lend(page, cursor, lentFrom);
            cursor = std::max(cursor, lentTo);
        }
        if (cursor < to)
            Lend(page, cursor, to);
    }
}

void CDecodedPages::ReleaseAroundBlocks(size_t page)
{
    m_released[page] = true;
    const auto lent = m_lent.find(page);
    uint64_t from = page * kHugePageBytes;
    for (const auto& [lentFrom, lentTo] : lent->second) {
        const auto cut = uint64_t(m_arena->Withdraw(m_payload + lentFrom) - m_payload);
        if (cut == lentFrom)
            continue;
        ReleasePages(m_payload, m_length, size_t(from), size_t(lentFrom - from));
        from = cut;
    }
    m_lent.erase(lent);
    ReleasePages(m_payload, m_length, size_t(from), size_t(PageEnd(page) - from));
}

void CDecodedPages::Finish()
{
    for (size_t page = 0; page < m_released.size(); ++page) {
        if (m_released[page])
            continue;
        if (m_lent.contains(page)) {
            ReleaseAroundBlocks(page);
            continue;
        }
        m_released[page] = true;
        ReleasePages(m_payload, m_length, page * kHugePageBytes, size_t(PageEnd(page) - page * kHugePageBytes));
    }
}

uint64_t CDecodedPages::HeldBeyond(const std::vector<SStrokeExtent>& going) const
{
    uint64_t held = 0;
    for (size_t page = 0; page < m_released.size(); ++page) {
        if (m_released[page])
            continue;
        const uint64_t begin = page * kHugePageBytes;
        const uint64_t end = PageEnd(page);
        const bool goes = std::any_of(going.begin(), going.end(), [&](const SStrokeExtent& extent) {
            return extent.at <= begin && uint64_t(extent.at) + extent.bytes >= end;
        });
        if (!goes)
            held += end - begin;
    }
    return held;
}

void CDecodedPages::Decoded(uint32_t at, uint32_t bytes)
{
    if (m_payload == nullptr || bytes == 0 || at >= m_length)
        return;
    const auto [begin, end] = Merge(at, bytes);
    ReleaseCoveredPages(begin, end);
    // Lent, the bytes decoded on the pages still held take values; split, they would not.
    if (m_arena) {
        LendDecoded(begin, end);
        return;
    }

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
        m_split[head] = true;
    }

    ReleaseLongRangeEnds(at, bytes);
}

} // namespace Orsk::Codec::Util

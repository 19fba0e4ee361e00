/*
 * Holds the state that threads share while they decode one stroke in pieces. The walking thread
 * calls Cut for each boundary and then Walked, which sizes the per-piece records and opens the
 * schedule for values. Each piece then goes through BringIn, Store for its frames, Stored and
 * Done, and Finish combines the results once all pieces are stored. Output is written without a
 * lock because pieces cover separate value ranges; only the wide copies and the listener are
 * guarded.
 */
#include "orsk/codec/ud1/split.h"

#include <algorithm>
#include <cstdlib>

#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/smpstream.h"
#include "orsk/codec/ud1/bounds.h"
#include "orsk/codec/ud1/differencesteps.h"

namespace Orsk::Codec::UD1 {

void CSplit::Cut(const SFrameAt& next)
{
    // A boundary at the place of the last one would make an empty piece, so it is dropped.
    if (next.at == m_cuts.back().at)
        return;
    m_schedule.Add(m_cuts.back().at, next.at);
    m_cuts.push_back(next);
}

void CSplit::Walked(int16_t* narrow, int32_t* values)
{
    m_narrow = narrow;
    m_values = values;
    m_peaks.assign(m_cuts.size() - 1, 0);
    auto* output = narrow != nullptr ? reinterpret_cast<uint8_t*>(narrow) : reinterpret_cast<uint8_t*>(values);
    // The last cut lies behind the final frame, so its count of values before it is the stroke's
    // total.
    m_pages.emplace(output, size_t(m_cuts.back().first) * Width());
    if (m_boundPageBytes > 0) {
        std::vector<CPieceAdmission::SPiece> pieces;
        pieces.reserve(m_cuts.size() - 1);
        for (size_t piece = 0; piece + 1 < m_cuts.size(); ++piece)
            pieces.push_back({uint64_t(m_base) + m_cuts[piece].at, uint64_t(m_base) + m_cuts[piece + 1].at,
                              uint64_t(m_cuts[piece + 1].first) * Width()});
        m_admission.emplace(std::move(pieces), m_boundPageBytes);
        // The admission and its test have to be in place before the schedule's Walked below lets
        // pieces start.
        m_schedule.SetMayStart([this](size_t piece) { return m_admission->TryStart(piece); });
    }
    m_schedule.Walked();
}

void CSplit::BringIn(size_t piece)
{
    m_pages->BringIn(ValuesBefore(piece) * Width(), size_t(ValuesBefore(piece + 1) - ValuesBefore(piece)) * Width());
}

void CSplit::Store(uint32_t first, const int32_t* values, int32_t count, SPieceStore& piece) const
{
    SBounds bounds;
    if (m_narrow != nullptr) {
        bounds = StoreNarrow(values, count, m_narrow + first);
        if (piece.fits && !bounds.FitNarrow()) {
            // What the piece stored before fits 16 bits, so it is its true values.
            piece.fits = false;
            // Copied once, at the first frame that does not fit; this frame and the later ones are
            // then appended from their 32-bit values, so wide stays gapless from the piece's first
            // value.
            piece.wide.assign(m_narrow + piece.first, m_narrow + first);
        }
        if (!piece.fits)
            piece.wide.insert(piece.wide.end(), values, values + count);
    } else {
        bounds = Bounds(values, count);
        std::copy_n(values, count, m_values + first);
    }
    piece.largest = Peak(piece.largest, values, count, bounds);
}

void CSplit::Stored(size_t piece, SPieceStore&& store)
{
    // Needs no lock: each piece writes its own element, and the vector keeps its size after
    // Walked.
    m_peaks[piece] = store.largest;
    if (!store.fits) {
        const std::lock_guard<std::mutex> lock(m_wideLock);
        m_wide.emplace_back(piece, std::move(store.wide));
    }
}

void CSplit::Done(size_t piece, uint32_t at, uint32_t end,
                  const std::function<void(uint32_t at, uint32_t bytes)>& onConsumed)
{
    {
        const std::lock_guard<std::mutex> lock(m_doneLock);
        onConsumed(m_base + at, end - at);
    }
    if (m_admission) {
        // Leave comes before Wake, so that a woken thread asking to start a piece finds this one's
        // share already given back.
        m_admission->Leave(piece);
        m_schedule.Wake();
    }
}

int32_t CSplit::Finish(CSmpStream& out)
{
    int32_t largest = 0;
    for (const int32_t peak : m_peaks) {
        // Compared in 64 bits because the magnitude of the lowest int32_t does not fit 32. The
        // signed value is kept, and on a tie the earlier piece's peak stays.
        if (std::llabs(int64_t(peak)) > std::llabs(int64_t(largest)))
            largest = peak;
    }
    if (!m_wide.empty()) {
        int32_t* values = static_cast<CSmpStreamMemory&>(out).Widen(m_cuts.back().first);
        // Runs after Widen has supplied the 32-bit output, and replaces just the pieces that had a
        // value beyond 16 bits.
        for (const auto& [piece, kept] : m_wide)
            std::copy(kept.begin(), kept.end(), values + ValuesBefore(piece));
    }
    return largest;
}

TChannelHistories CSplit::After(const TChannelHistories& start, const SPieceEnds& ends) const
{
    // Carried as differences over the shapes that hold a channel's whole history, which
    // costs a few products a shape; as values over the rare shorter ones.
    TChannelHistories after = start;
    for (size_t c = 0; c < size_t(m_channels); ++c) {
        std::array<uint32_t, 7> d{};
        bool asDifferences = false;
        CDifferenceSteps steps;
        for (const SFrameShape& shape : ends.shapes) {
            const int32_t mine = shape.mine[c];
            // A history is seven values, so a shape with at least seven of this channel replaces
            // it entirely and can be stepped as differences; a shorter one keeps some older values
            // and goes through Carry.
            if (mine >= 7) {
                if (!asDifferences)
                    d = HistoryDifferences(after[c], 7);
                asDifferences = true;
                steps.Step(d, shape.order, mine);
                continue;
            }
            // Converted back only where a run of long shapes ends, so consecutive long shapes
            // share one conversion each way.
            if (asDifferences)
                after[c] = FromDifferences(d);
            asDifferences = false;
            Carry(after[c], shape.order, mine);
        }
        if (asDifferences)
            after[c] = FromDifferences(d);
        // The carried start and the piece's own histories are summed per value; unsigned
        // arithmetic makes an overflow wrap modulo 2^32, where a signed sum would be undefined.
        for (size_t k = 0; k < 7; ++k)
            after[c][k] = int32_t(uint32_t(after[c][k]) + uint32_t(ends.histories[c][k]));
    }
    return after;
}

} // namespace Orsk::Codec::UD1

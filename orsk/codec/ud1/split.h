#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "orsk/codec/internal/sharedhugepages.h"
#include "orsk/codec/ud1/frameat.h"
#include "orsk/codec/ud1/pieceadmission.h"
#include "orsk/codec/ud1/pieceends.h"
#include "orsk/codec/ud1/pieceschedule.h"

namespace Orsk::Codec {
class CSmpStream;
}

namespace Orsk::Codec::UD1 {

// What the threads decoding one long stroke share: its frames cut into pieces as they are
// walked, their schedule, and what each piece leaves for the stroke's end. A piece is known
// by the places of its first header and of the header behind its last frame.
class CSplit {
public:
    // What one piece has stored so far: its peak, and, once a value does not fit 16 bits, all
    // its values in 32.
    struct SPieceStore {
        uint32_t first = 0; // the stroke's value that is the piece's first
        int32_t largest = 0;
        bool fits = true;
        std::vector<int32_t> wide;
    };
    using TSchedule = CPieceSchedule<TChannelHistories, SPieceEnds>;

    CSplit(const uint8_t* data, uint32_t base, uint32_t at, int32_t channels)
        : m_data(data), m_base(base), m_channels(channels),
          m_schedule([this](size_t, size_t, const TChannelHistories& start, const SPieceEnds& ends) {
              return After(start, ends);
          })
    {
        m_cuts.push_back({at, 0});
    }

    const uint8_t* GetData() const { return m_data; }
    int32_t GetChannels() const { return m_channels; }
    TSchedule& GetSchedule() { return m_schedule; }
    // The values in front of a piece; once the walk is done.
    uint32_t ValuesBefore(size_t piece) const { return m_cuts[piece].first; }

    // On the walking thread: the next piece ends in front of the header next.
    void Cut(const SFrameAt& next);
    // Before the walk: the pieces' values start only while the memory they and the frames'
    // pages of pageBytes still held take stays within bounds (CPieceAdmission), the pages
    // going back as Done reports them.
    void BoundByPages(uint64_t pageBytes) { m_boundPageBytes = pageBytes; }
    // On the walking thread, once every piece is cut: where the values go; the pieces'
    // values may be decoded from now on.
    void Walked(int16_t* narrow, int32_t* values);
    // Before a piece's values are stored: the fresh pages they go to are brought in once.
    void BringIn(size_t piece);

    // Stores a frame of a piece's true values, the frame's first being the stroke's value
    // first, and keeps the piece's peak; from the first value that does not fit 16 bits
    // on, the piece's values are kept in 32 bits as well.
    void Store(uint32_t first, const int32_t* values, int32_t count, SPieceStore& piece) const;

    // A piece's values are stored: the stroke keeps its peak and its values in 32 bits
    // where they do not fit 16.
    void Stored(size_t piece, SPieceStore&& store);

    // The listener hears of each piece, its bytes from at up to end, once its values are
    // stored: one at a time, as from one thread, but not always in order, so that a piece
    // slow to decode (one that waits for a fresh page, say) holds back no bytes of the pieces
    // done behind it. A thread still finding the piece's ends or carrying histories over its
    // headers may read what has been given back: the piece's values have made that step
    // already, so what it finds is not used.
    void Done(size_t piece, uint32_t at, uint32_t end,
              const std::function<void(uint32_t at, uint32_t bytes)>& onConsumed);

    // Once every piece is stored: the stroke's peak as Decode gives it. A value beyond 16
    // bits makes the stroke go on in 32, with the true values of the pieces that held such
    // values in place of what 16 bits made of them.
    int32_t Finish(CSmpStream& out);

private:
    // The histories behind a piece, from those in front of it and its ends: in closed form
    // over the shapes of its frames, which the thread that found the ends kept, so that
    // carrying histories from piece to piece, one piece after another, reads no payload.
    TChannelHistories After(const TChannelHistories& start, const SPieceEnds& ends) const;

    // The bytes of a value in the output.
    size_t Width() const { return m_narrow != nullptr ? sizeof(int16_t) : sizeof(int32_t); }

    const uint8_t* m_data;
    uint32_t m_base;
    int32_t m_channels;
    // Piece p holds the frames from the header at cuts[p] up to the one at cuts[p + 1]; the
    // walking thread's own until the walk is done, on a cache line of its own.
    alignas(64) std::vector<SFrameAt> m_cuts;
    alignas(64) TSchedule m_schedule;
    // Set once the walk is done, before any piece's values are decoded.
    int16_t* m_narrow = nullptr;
    int32_t* m_values = nullptr;
    uint64_t m_boundPageBytes = 0;
    std::optional<CPieceAdmission> m_admission;
    // The output's huge pages, each brought in by the first piece that writes it.
    std::optional<CSharedHugePages> m_pages;
    std::vector<int32_t> m_peaks;
    // The true values of pieces that do not fit 16 bits, kept to be stored once the
    // stroke goes on in 32 bits; under the lock.
    std::mutex m_wideLock;
    std::vector<std::pair<size_t, std::vector<int32_t>>> m_wide;
    // Held while the listener hears of a piece done.
    std::mutex m_doneLock;
};

} // namespace Orsk::Codec::UD1

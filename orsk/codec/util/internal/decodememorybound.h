#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "orsk/codec/strokeextent.h"

namespace Orsk::Codec::Util {

// Bounds the units of a decode under way by the memory they will need, not only by the
// workers there are. A run holds its values and what is left of the file it decodes; the
// file goes back a huge page at a time, once all the bytes on a page are decoded. Whatever
// order the units under way end in, the run will hold no more than the values of the units
// ended, the values of the units under way, whole, and the file's pages that no unit under
// way covers whole, as they hold now. A unit starts when that much, with its own values and
// pages counted, fits in the run's values and a small share beyond them. Early in a run the
// file's bytes not yet decoded take less than the values they will become, and the units
// start as workers take them; at its end, with nearly all the values written, a unit waits
// while the pages that units under way and it would still hold leave no room, so that the
// last ones do not each keep a page of the file at once. Units whose values are few start
// whatever the pages: a small file decodes on its workers as before. One unit may always
// start, so the run always goes on, and the units start in the order they came. The values
// of a unit not yet decoded are its bytes at the values a byte has given so far. Safe to use
// from several threads.
class CDecodeMemoryBound {
public:
    // The bytes of the file's huge pages still held that none of the extents given lies
    // across whole; called with the bound's lock held.
    using THeldBeyond = std::function<uint64_t(const std::vector<SStrokeExtent>& going)>;

    // How a unit starts.
    enum EStart {
        // Beside other units, or with units still to come that the workers will take.
        START_BESIDE_OTHERS,
        // The last unit to start, with no other under way: the workers idle from now on may
        // help decode its strokes.
        START_ALONE,
    };

    // A run of payloadBytes of units to decode; the units under way may always need
    // floorBytes of values.
    CDecodeMemoryBound(uint64_t payloadBytes, uint64_t floorBytes, THeldBeyond heldBeyond);

    // Whether a unit may start now.
    bool MayStart(const SStrokeExtent& unit) const;
    // Waits until the unit may start, then counts it as under way.
    EStart Enter(const SStrokeExtent& unit);
    // A unit under way has ended: it decoded into valueBytes of 16-bit values (0 for a unit
    // that failed, which teaches nothing). Lets the units waiting for it start.
    void Leave(const SStrokeExtent& unit, uint64_t valueBytes);
    // Pages of the file may have gone back: the units waiting for them may start.
    void PagesReleased();

private:
    bool MayStartLocked(const SStrokeExtent& unit) const;
    double ValuesPerByte() const;

    const uint64_t m_payloadBytes;
    const uint64_t m_floorBytes;
    const THeldBeyond m_heldBeyond;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // Bytes of the units not yet started.
    uint64_t m_notStarted;
    std::vector<SStrokeExtent> m_underWay;
    uint64_t m_bytesUnderWay = 0;
    // The units waiting, by the order they came in.
    std::deque<uint64_t> m_waiting;
    uint64_t m_nextTicket = 0;
    // The bytes of the units decoded so far and the values they gave.
    uint64_t m_decodedBytes = 0;
    uint64_t m_decodedValueBytes = 0;
};

} // namespace Orsk::Codec::Util

#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Orsk::Codec::Util {

// Bounds the units of a decode under way by the memory they will need, not only by the
// workers there are. While a unit decodes it holds, beside the values it has written and the
// bytes of the file it has not read yet, values taken but not yet written and bytes of the
// file it shares with a neighbour: up to a huge page of each, at most about three times its
// own bytes, that the finished decode does not keep. Early in a run that costs nothing, since
// the file's bytes not yet decoded take less than the values they will become; at its end,
// with nearly all the values written, four units under way held up to a sixth of the values
// again. A unit starts when the units then under way, each counted at that cost, fit in what
// the run may hold beyond its values: a share of the values, and the room that the units not
// yet started leave, their values being larger than their bytes (how much larger is learnt
// from the units decoded); never less than a small floor, so that a small file decodes on
// its workers as before. One unit may always start, so the run always goes on. Safe to use
// from several threads.
class CDecodeMemoryBound {
public:
    // A run of payloadBytes of units to decode; a unit under way holds at most slackBytes
    // that the finished run does not keep, and the units under way may always hold
    // floorBytes.
    CDecodeMemoryBound(uint64_t payloadBytes, uint64_t slackBytes, uint64_t floorBytes);

    // Whether a unit of payloadBytes may start now.
    bool MayStart(uint64_t payloadBytes) const;
    // Waits until a unit of payloadBytes may start, then counts it as under way.
    void Enter(uint64_t payloadBytes);
    // A unit under way of payloadBytes has ended: it decoded into valueBytes of 16-bit values
    // (0 for a unit that failed, which teaches nothing). Lets the units waiting for it start.
    void Leave(uint64_t payloadBytes, uint64_t valueBytes);

private:
    bool MayStartLocked(uint64_t payloadBytes) const;
    // What a unit of payloadBytes holds while under way beyond what the finished run keeps.
    uint64_t SlackOf(uint64_t payloadBytes) const;

    const uint64_t m_payloadBytes;
    const uint64_t m_slackBytes;
    const uint64_t m_floorBytes;
    mutable std::mutex m_mutex;
    std::condition_variable m_left;
    // Bytes of the units not yet started.
    uint64_t m_notStarted;
    int m_underWay = 0;
    // What the units under way hold beyond what the finished run keeps.
    uint64_t m_slackUnderWay = 0;
    // The bytes of the units decoded so far and the values they gave.
    uint64_t m_decodedBytes = 0;
    uint64_t m_decodedValueBytes = 0;
};

} // namespace Orsk::Codec::Util

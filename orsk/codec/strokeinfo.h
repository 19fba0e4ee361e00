#pragma once

#include <cstdint>

namespace Orsk::Codec {

// What the stroke section stores about one sample besides its frames.
struct SStrokeInfo {
    uint32_t m_id = 0xFFFFFFFFu;
    int32_t m_byteA = 0;
    int32_t m_rootKey = 64;
    int32_t m_tuneCents = 0;
    float m_gainDb = 0.0f;
    bool m_loop = false;
    float m_decayTime = 0.0f;
    bool m_decayOn = false;
    uint32_t m_v11Word = 0;
    int32_t m_v11Byte = 0;
    // The gain exactly as the file stored it (mantissa and exponent), kept by a decode so
    // that the stroke is written back with that gain while m_gainDb is left as read. A
    // stroke that was not read from a file has none, and only its gain is scaled to the
    // loudest stroke.
    bool m_gainStored = false;
    int32_t m_storedGainMantissa = 0;
    int32_t m_storedGainExponent = 0;

    bool operator==(const SStrokeInfo&) const = default;
};

} // namespace Orsk::Codec

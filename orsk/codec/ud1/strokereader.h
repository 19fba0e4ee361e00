#pragma once

#include <cstdint>
#include <vector>

#include "orsk/codec/smpheader.h"

namespace Orsk::Codec {
class CSmpStream;
}

namespace Orsk::Codec::UD1 {

// Reads a stroke's source values for the encoder, brought to the encoder's resolution.
// Positions past the source's end wrap to its loop start, so the encoder can read a loop
// as often as it needs; a source with nothing between loop start and end reads zeros
// there.
//
// The target bits and scale mode are the reader's own (see SEncodeOptions), so strokes of
// encodes with different options can be read at the same time.
class CStrokeReader {
public:
    // Values copied at a time where they cannot be read where they lie (they need a shift,
    // or the read wraps round the loop): few, so that the copies touch few fresh pages.
    static constexpr uint32_t kBufferValues = 2048;

    // The source must hold the values its header's end names; the reader keeps a copy of
    // the header and reads the values through the source's ReadAt.
    CStrokeReader(const CSmpStream& source, int32_t targetBits, int32_t scaleMode);

    // Lowers the resolution to n when n is below the source's bits; whether it changed.
    bool SetBits(int32_t n);
    int32_t GetResolution() const { return m_resolution; }
    // Positive shifts left, negative right (arithmetically).
    int32_t GetShift() const { return m_shift; }
    const SSmpHeader& GetHeader() const { return m_header; }

    void Seek(uint32_t position);
    // The source position of the next value, wrapped.
    uint32_t Tell() const { return Wrap(m_bufferStart + m_read); }
    // n consecutive values, valid until the next call and while the source is unchanged.
    const int32_t* ReadValues(uint32_t n);

    // The source's level at the encoder's target bits.
    int32_t GetScaledLevel() const { return ScaledLevel(m_header, m_targetBits); }
    // The level a source with this header has at targetBits: known before any value is read.
    static int32_t ScaledLevel(const SSmpHeader& header, int32_t targetBits);

private:
    void ComputeShift();
    uint32_t Wrap(uint64_t position) const;
    void Refill(uint32_t n);

    const CSmpStream& m_source;
    SSmpHeader m_header;
    int32_t m_targetBits;
    int32_t m_scaleMode;
    int32_t m_resolution;
    int32_t m_shift = 0;
    std::vector<int32_t> m_buffer;
    uint32_t m_fill = 0;
    uint32_t m_read = 0;
    // Unwrapped position of the buffer's first value.
    uint64_t m_bufferStart = 0;
    // The source's values when it holds all its header names: read where they are while
    // they need no shift.
    const int32_t* m_values = nullptr;
};

} // namespace Orsk::Codec::UD1

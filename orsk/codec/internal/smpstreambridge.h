#pragma once

#include <cstdint>

#include "orsk/codec/internal/smpstreammemory.h"

namespace Orsk::Codec {

// A sample stream that imports its values from a floating-point source (values in -1..1),
// optionally through a first-order emphasis filter, and scales them to the source's
// resolution.
class CSmpStreamBridge : public CSmpStreamMemory {
public:
    enum EFilter : int32_t { kFilterNone = 0, kFilterStrong = 1, kFilterWeak = 2 };

    explicit CSmpStreamBridge(int32_t filter) : m_filter(filter) {}

    // Reads the whole source. Afterwards the header is the source's, with level = the
    // source's peak before filtering and peak = the peak after it, both at resolution bits.
    virtual void Import();
    // The source's description; end counts values, as in every header.
    virtual SSmpHeader GetSourceHeader() = 0;
    // Fills dst with up to frames frames of interleaved values; how many frames it read.
    virtual uint32_t ReadSource(float* dst, uint32_t frames) = 0;

    int32_t GetFilter() const { return m_filter; }
    const SSmpHeader& GetSourceInfo() const { return m_source; }

private:
    int32_t m_filter;
    SSmpHeader m_source;
};

} // namespace Orsk::Codec

#pragma once

#include <cstdint>
#include <functional>

#include "orsk/codec/internal/strokeextents.h"

namespace Orsk::Codec {

class CBinStream;
class CSmpStream;
struct SSampleFile;
struct SStrokeInfo;

// A sample-set decoder: the header first, then every stroke (strokes of different samples
// may be decoded on different threads at once), then the trailer. Failures are thrown as
// EException and turned into decode results by the job runners.
class CSmpDecode {
public:
    enum EException {
        // Every failure the header and stroke steps detect: an unrecognised container, a
        // section that is missing or corrupt, frames that do not decode.
        EXCEPTION_DECODE_FAILED = 19,
    };

    virtual ~CSmpDecode() = default;

    // Reads every section but the strokes into the file; returns the variant whose
    // preset layout was read (0 when the file has no preset section).
    virtual int DecodeHeader(CBinStream& in, SSampleFile& file) = 0;
    // Decodes the stroke of one sample announced by the header into out, whose header
    // then describes the values; a long stroke on up to threads threads (the values are the
    // same whatever the count). in is the whole file, read through the caller's own stream
    // so that strokes can be decoded at once.
    virtual void DecodeStroke(uint32_t sampleId, CBinStream& in, SStrokeInfo& info, CSmpStream& out,
                              int32_t threads) = 0;
    // Where in the file each sample's stroke lies, for a runner that starts the longest
    // strokes first and lets go of a stroke's bytes once it is decoded; a sample missing
    // from it is one the decoder cannot place. Called after the header step; valid until
    // the trailer step.
    virtual const CStrokeExtents& LocateStrokes() const
    {
        static const CStrokeExtents none;
        return none;
    }
    // Completes the file once every stroke was decoded.
    virtual void DecodeTrailer(CBinStream& in, SSampleFile& file) = 0;

    // Called, on the stroke's thread, with ranges of the input (where they start and how
    // many bytes) that a stroke being decoded has finished with, so that a caller holding
    // the input may let them go before the whole stroke is decoded.
    using TConsumed = std::function<void(uint32_t at, uint32_t bytes)>;
    void SetOnConsumed(TConsumed onConsumed) { m_onConsumed = std::move(onConsumed); }

protected:
    TConsumed m_onConsumed;
};

} // namespace Orsk::Codec

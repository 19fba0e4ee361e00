#pragma once

namespace Orsk::Codec {

class CBinStream;
class CSmpStream;
struct SSampleFile;
struct SStrokeInfo;

// A sample-set encoder: the header first, then every stroke (strokes of different samples
// may be encoded on different threads at once), then the trailer, which writes the rest of
// the file. A runner that prepares every stroke before coding any can have the file written
// while strokes are still being coded, through EncodeReady. Failures are thrown as EException
// and turned into encode results by the job runners.
class CSmpEncode {
public:
    enum EException {
        EXCEPTION_EXPAND_FAILED = 0,    // the loop could not be aligned at any resolution
        EXCEPTION_BANDWIDTH_TOO_LOW = 1, // values too wide for the coding at any resolution
        EXCEPTION_CANCELLED = 2,
        EXCEPTION_INVALID_LOOP = 4,      // segment ends that no stroke can have
        EXCEPTION_UNKNOWN_STROKE = 5,    // a stroke the header did not announce
        EXCEPTION_UNSUPPORTED_SOURCE = 6, // a channel count the coding cannot hold
    };

    virtual ~CSmpEncode() = default;

    virtual void EncodeHeader(SSampleFile& file) = 0;
    // Takes what the file stores of a stroke ahead of its frames, from the source's header,
    // before any stroke is coded; throws nothing. Optional: without it, nothing is written
    // before the trailer.
    virtual void PrepareStroke(const SStrokeInfo& info, const CSmpStream& source) = 0;
    virtual void EncodeStroke(const SStrokeInfo& info, CSmpStream& source) = 0;
    // Writes to the output, front to back, as much of the file as the strokes coded so far
    // allow. On one thread, while strokes are coded on others; never once the trailer began.
    virtual void EncodeReady(CBinStream& output) = 0;
    virtual void EncodeTrailer(CBinStream& output) = 0;
};

} // namespace Orsk::Codec

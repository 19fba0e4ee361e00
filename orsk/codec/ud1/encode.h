#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/strokegainscale.h"

namespace Orsk::Codec {
class CBinStreamMemory;
class CProgress;
class CValueArena;
}

namespace Orsk::Codec::UD1 {

// The encoder of the sample containers, variants 1 to 4. EncodeHeader builds the
// sections in front of the strokes and behind them and makes one stroke record per
// sample the key map names; EncodeStroke codes one sample into its own record (strokes of
// different samples on different threads at once). The container holds the header
// sections, the strokes by ascending sample id, then the sections behind them: once every
// stroke is prepared, EncodeReady writes the header sections and each stroke whose
// predecessors are written as soon as it is coded, so that the file grows while later
// strokes are coded; EncodeTrailer writes what is left.
class CEncode final : public CSmpEncode {
public:
    // The progress object must outlive the encoder.
    CEncode(const SCodecFormat& format, const SEncodeOptions& options, CProgress& progress);
    ~CEncode() override;

    // The file must stay unchanged until EncodeTrailer has returned.
    void EncodeHeader(SSampleFile& file) override;
    void PrepareStroke(const SStrokeInfo& info, const CSmpStream& source) override;
    void EncodeStroke(const SStrokeInfo& info, CSmpStream& source) override;
    void EncodeReady(CBinStream& output) override;
    // Throws EXCEPTION_UNKNOWN_STROKE, before writing more, when a sample of the key map
    // was never encoded: such a container would name a stroke it does not hold.
    void EncodeTrailer(CBinStream& output) override;

private:
    struct SStroke;
    using StrokeMap = std::map<uint32_t, std::unique_ptr<SStroke>>;

    // The gain scale of strokes with these levels: taken before coding, or by the coding.
    SStrokeGainScale GainScale(bool prepared) const;
    // Fixes the gain scale and writes the header sections.
    void BeginOutput(CBinStream& output, SStrokeGainScale scale);
    // Writes the coded strokes that follow the written ones, in order.
    void WriteCodedStrokes(CBinStream& output);

    SCodecFormat m_format;
    SEncodeOptions m_options;
    CProgress& m_progress;
    SSampleFile* m_file = nullptr;
    StrokeMap m_strokes;
    std::unique_ptr<CBinStreamMemory> m_header;
    std::unique_ptr<CBinStreamMemory> m_trailer;
    // Set once the header sections are written: the scale every stroke is written with.
    std::optional<SStrokeGainScale> m_scale;
    // The first stroke not yet written.
    StrokeMap::iterator m_nextToWrite;
    // Where the strokes' frames are held while they wait to be written: the strokes of a
    // file share a few huge pages instead of touching small fresh pages each.
    std::shared_ptr<CValueArena> m_framesArena;
};

} // namespace Orsk::Codec::UD1

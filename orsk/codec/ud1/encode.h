#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/smpencode.h"

namespace Orsk::Codec {
class CBinStreamMemory;
class CProgress;
}

namespace Orsk::Codec::UD1 {

// The encoder of the sample containers, variants 1 to 4. EncodeHeader builds the
// sections in front of the strokes and behind them and makes one stroke record per
// sample the key map names; EncodeStroke codes one sample into its own record (strokes of
// different samples on different threads at once); EncodeTrailer writes the container:
// header sections, the strokes by ascending sample id, the sections behind them.
class CEncode final : public CSmpEncode {
public:
    // The progress object must outlive the encoder.
    CEncode(const SCodecFormat& format, const SEncodeOptions& options, CProgress& progress);
    ~CEncode() override;

    // The file must stay unchanged until EncodeTrailer has returned.
    void EncodeHeader(SSampleFile& file) override;
    void EncodeStroke(const SStrokeInfo& info, CSmpStream& source) override;
    // Throws EXCEPTION_UNKNOWN_STROKE, before writing, when a sample of the key map was
    // never encoded: such a container would name a stroke it does not hold.
    void EncodeTrailer(CBinStream& output) override;

private:
    struct SStroke;

    SCodecFormat m_format;
    SEncodeOptions m_options;
    CProgress& m_progress;
    SSampleFile* m_file = nullptr;
    std::map<uint32_t, std::unique_ptr<SStroke>> m_strokes;
    std::unique_ptr<CBinStreamMemory> m_header;
    std::unique_ptr<CBinStreamMemory> m_trailer;
};

} // namespace Orsk::Codec::UD1

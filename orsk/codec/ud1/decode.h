#pragma once

#include <string>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/smpdecode.h"
#include "orsk/codec/ud1/sectionindex.h"

namespace Orsk::Codec::UD1 {

// The decoder of the sample containers, variants 1 to 4. DecodeHeader recognises the
// variant and reads every section but the strokes; it finds every section, and the stroke
// section of every sample the key map names, in one walk over the file, so that each is
// read where it lies (a file of thousands of strokes would otherwise walk the chain once
// per stroke, and once for each section behind them or missing) and strokes of different
// samples can be decoded on different threads at once.
class CDecode final : public CSmpDecode {
public:
    // The base name (file name without folder and extension) stands in for the names and
    // version that the older containers do not store.
    explicit CDecode(std::string baseName);
    ~CDecode() override;

    int DecodeHeader(CBinStream& in, SSampleFile& file) override;
    // The output's header gets the rate and channels, bits 14, the stored level, the peak
    // and the segment positions in values.
    void DecodeStroke(uint32_t sampleId, CBinStream& in, SStrokeInfo& info, CSmpStream& out,
                      int32_t threads) override;
    // Every stroke section of a sample the map names, by sample id.
    const CStrokeExtents& LocateStrokes() const override { return m_strokes; }
    void DecodeTrailer(CBinStream& in, SSampleFile& file) override;

    const SCodecFormat& GetFormat() const { return m_format; }

private:
    std::string m_baseName;
    SCodecFormat m_format;
    // Walks the sections once: the first stroke section of each sample, and the first
    // section of every other kind.
    void IndexSections(CBinStream& in);
    // Forgets the strokes of samples the map does not name.
    void KeepNamedStrokes(const SSampleFile& file);
    // The meta section, where the walk found it; a walk that found none leaves the file
    // without one.
    void ReadMeta(CBinStream& in, SSampleFile& file);

    // Filled by DecodeHeader and only read afterwards, by the stroke jobs at once.
    CStrokeExtents m_strokes;
    // Where the walk found the other sections.
    CSectionIndex m_sections;
    // The older containers' zones, collected from the map and the stroke sections.
    CLegacyZoneTable m_legacy;
};

} // namespace Orsk::Codec::UD1

#pragma once

#include <map>
#include <memory>

#include <wx/string.h>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/internal/smpdecode.h"

namespace Orsk::Codec::UD1 {

class CFrameDecoder;

// The decoder of the sample containers, variants 1 to 4. DecodeHeader recognises the
// variant and reads every section but the strokes; it makes one decode state per sample
// the key map names, so that strokes of different samples can be decoded on different
// threads at once (each state belongs to the one job that decodes its sample).
class CDecode final : public CSmpDecode {
public:
    // The base name (file name without folder and extension) stands in for the names and
    // version that the older containers do not store.
    explicit CDecode(const wxString& baseName);
    ~CDecode() override;

    int DecodeHeader(CBinStream& in, SSampleFile& file) override;
    // The output's header gets the rate and channels, bits 14, the stored level, the peak
    // and the segment positions in values.
    void DecodeStroke(uint32_t sampleId, CBinStream& in, SStrokeInfo& info, CSmpStream& out) override;
    // The length of every stroke section, frames included, by sample id.
    std::map<uint32_t, uint32_t> MeasureStrokes(CBinStream& in) override;
    void DecodeTrailer(CBinStream& in, SSampleFile& file) override;

    const SCodecFormat& GetFormat() const { return m_format; }

private:
    wxString m_baseName;
    SCodecFormat m_format;
    std::map<uint32_t, std::unique_ptr<CFrameDecoder>> m_states;
    // The older containers' zones, collected from the map and the stroke sections.
    CLegacyZoneTable m_legacy;
};

} // namespace Orsk::Codec::UD1

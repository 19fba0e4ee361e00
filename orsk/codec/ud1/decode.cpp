#include "orsk/codec/ud1/decode.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "orsk/codec/binstream.h"
#include "orsk/codec/detectformat.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/smpstream.h"
#include "orsk/codec/strokeinfo.h"
#include "orsk/codec/ud1/framedecoder.h"
#include "orsk/codec/ud1/sectioncategory.h"
#include "orsk/codec/ud1/sectioncommon.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"
#include "orsk/codec/ud1/sectionmap.h"
#include "orsk/codec/ud1/sectionmeta.h"
#include "orsk/codec/ud1/sectionpreset.h"
#include "orsk/codec/ud1/sectionprogram.h"
#include "orsk/codec/ud1/sectionstroke.h"

namespace Orsk::Codec::UD1 {

namespace {

// The values a decoded loop reports before the frame positions the file records.
constexpr int32_t kLoopLeadFrames = 5;
constexpr int32_t kDecodedBits = 14;

void Require(bool condition)
{
    if (!condition)
        throw CSmpDecode::EXCEPTION_DECODE_FAILED;
}

bool Optional(ESectionResult result) { return result == SECTION_READ || result == SECTION_NOT_FOUND; }

} // namespace

CDecode::CDecode(std::string baseName) : m_baseName(std::move(baseName)) {}

CDecode::~CDecode() = default;

int CDecode::DecodeHeader(CBinStream& in, SSampleFile& file)
{
    m_format = DetectFormat(in);
    Require(m_format.variant != 0);
    const SCodecParams& params = m_format.GetParams();
    CLegacyZoneTable* legacy = m_format.IsOlderContainer() ? &m_legacy : nullptr;

    IndexSections(in);
    Require(CSectionCommon(file, m_baseName, legacy).UseIndex(m_sections).Read(m_format, params, in) ==
            SECTION_READ);
    Require(Optional(CSectionCategory(file).UseIndex(m_sections).Read(m_format, params, in)));
    Require(CSectionMap(file, legacy).Read(m_format, params, in) == SECTION_READ);
    KeepNamedStrokes(file);
    if (m_format.variant == 1)
        Require(Optional(CSectionProgram(file).UseIndex(m_sections).Read(m_format, params, in)));
    CSectionPreset preset(file);
    Require(Optional(preset.UseIndex(m_sections).Read(m_format, params, in)));
    file.m_common.SetFormatMarker(preset.GetReadVariant());
    return preset.GetReadVariant();
}

void CDecode::DecodeStroke(uint32_t sampleId, CBinStream& in, SStrokeInfo& info, CSmpStream& out, int32_t threads)
{
    const auto stroke = m_strokes.find(sampleId);
    Require(stroke != m_strokes.end());
    const SCodecParams& params = m_format.GetParams();
    SSmpHeader header;
    SStrokeLayout layout;
    CSectionStroke section(sampleId, info, header, layout, m_format.IsOlderContainer() ? &m_legacy : nullptr);
    Require(section.ReadAt(m_format, params, in, stroke->second.at) == SECTION_READ);

    // The layout's word positions name frame headers; each becomes the count of values
    // decoded in front of it. A position that is no frame header is a corrupt section.
    const uint64_t unit = uint64_t(params.bytesPerWord);
    CFrameDecoder::SHeaderMarks marks;
    marks.at = {uint64_t(uint32_t(layout.m_firstEnd)) * unit, uint64_t(uint32_t(layout.m_loopStart)) * unit,
                uint64_t(uint32_t(layout.m_end)) * unit};
    int32_t peak = 0;
    CFrameDecoder decoder(params);
    decoder.SetPieces(threads);
    decoder.SetExpectedEnd(stroke->second.at + stroke->second.bytes);
    decoder.SetOnConsumed(m_onConsumed);
    const CFrameDecoder::EResult result = decoder.Decode(in, header.channels, out, marks, &peak);
    Require(result == CFrameDecoder::RESULT_OK && marks.found == CFrameDecoder::SHeaderMarks::kAllFound);
    header.firstEnd = int32_t(marks.values[0]);
    header.loopStart = int32_t(marks.values[1]);
    header.end = int32_t(marks.values[2]);

    header.peak = peak;
    header.bits = kDecodedBits;
    header.level = layout.m_level;
    if (info.m_loop) {
        header.loopStart -= kLoopLeadFrames * header.channels;
        header.end -= kLoopLeadFrames * header.channels;
    } else {
        const int32_t minFrames = params.blockUnit / (params.blockMax - params.blockUnit) * params.blockUnit;
        // A stroke shorter than that (an empty one) starts its loop at its start.
        header.loopStart = std::max(0, header.end - minFrames * header.channels);
    }
    Require(header.firstEnd >= 0 && header.loopStart >= 0 && header.loopStart <= header.end &&
            header.end <= int32_t(out.GetSize()));
    out.SetHeader(header);
}

void CDecode::IndexSections(CBinStream& in)
{
    m_strokes.clear();
    m_sections.Clear();
    const auto descriptor = SelectDescriptor(SECTION_STROKE, m_format);
    if (!descriptor)
        return;
    CSectionFraming framing(m_format, m_format.GetParams(), in);
    if (framing.OpenFirst() != SECTION_READ)
        return;
    // Only the section headers and the ids behind them are read. A sample with a second
    // section keeps its first, as a walk from the start would find it, and so does every
    // other kind of section. The trailer step reads the meta section without walking the
    // strokes again: their bytes may have gone back to the system by then.
    // The walk reads the caller's stream: an id cut short ends it before the read that
    // would mark the stream failed for the steps after it; nothing lies behind such a
    // section.
    m_sections.MarkWalked();
    constexpr uint32_t kIdBytes = 4;
    while (framing.SeekNext() == SECTION_READ) {
        const uint32_t tag = framing.GetHeader().tag;
        const uint32_t at = framing.GetBodyStart() - framing.HeaderSize();
        if (tag != descriptor->tag) {
            m_sections.Add(tag, at);
            continue;
        }
        if (uint64_t(in.Tell()) + kIdBytes > in.GetLength())
            break;
        const uint32_t id = in.ReadU32BE();
        // The last section of a file cut short claims more than the file holds.
        const uint64_t end = std::min<uint64_t>(uint64_t(framing.GetBodyStart()) + framing.GetHeader().length,
                                                in.GetLength());
        m_strokes.Add(id, SStrokeExtent{at, uint32_t(end - at)});
    }
    m_strokes.Order();
}

void CDecode::KeepNamedStrokes(const SSampleFile& file)
{
    std::vector<uint32_t> named;
    named.reserve(file.m_map.m_entries.size());
    for (const SMapEntry& entry : file.m_map.m_entries)
        named.push_back(entry.m_sampleId);
    std::sort(named.begin(), named.end());
    m_strokes.KeepOnly(named);
}

void CDecode::ReadMeta(CBinStream& in, SSampleFile& file)
{
    // The meta record only keeps a rewritten file's reserve where it was; a file without
    // one is complete all the same.
    CSectionMeta(file).UseIndex(m_sections).Read(m_format, m_format.GetParams(), in);
}

void CDecode::DecodeTrailer(CBinStream& in, SSampleFile& file)
{
    if (m_format.IsOlderContainer())
        m_legacy.BuildZones(file);
    else if (m_format.IsNewerContainer())
        ReadMeta(in, file);
    m_strokes.clear();
    m_sections.Clear();
    m_legacy.Clear();
}

} // namespace Orsk::Codec::UD1

#include "orsk/codec/ud1/encode.h"

#include <cstdlib>

#include <wx/string.h>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/codecparams.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/smpstream.h"
#include "orsk/codec/strokeinfo.h"
#include "orsk/codec/strokelayout.h"
#include "orsk/codec/ud1/sectioncategory.h"
#include "orsk/codec/ud1/sectioncommon.h"
#include "orsk/codec/ud1/sectionmap.h"
#include "orsk/codec/ud1/sectionmeta.h"
#include "orsk/codec/ud1/sectionpreset.h"
#include "orsk/codec/ud1/sectionprogram.h"
#include "orsk/codec/ud1/sectionstroke.h"
#include "orsk/codec/ud1/sectionusmp.h"
#include "orsk/codec/ud1/strokeencoder.h"
#include "orsk/codec/ud1/strokereader.h"

namespace Orsk::Codec::UD1 {

// One sample's stroke: what the section stores besides the frames, and the frames.
struct CEncode::SStroke {
    SStrokeInfo info;
    SSmpHeader header;
    SStrokeLayout layout;
    CBinStreamMemory frames;
    bool encoded = false;
};

namespace {

// Builds one section into the stream with its log line and output count.
void Build(const char* name, CSectionBase&& section, const SCodecFormat& format, CBinStream& out,
           CProgress& progress)
{
    progress.Log(wxString::Format("Build %s Section\n", name));
    const uint32_t before = out.Tell();
    section.Write(format, format.GetParams(), out);
    progress.AddOutput(int(out.Tell() - before));
}

} // namespace

CEncode::CEncode(const SCodecFormat& format, const SEncodeOptions& options, CProgress& progress)
    : m_format(format), m_options(options), m_progress(progress)
{
}

CEncode::~CEncode() = default;

void CEncode::EncodeHeader(SSampleFile& file)
{
    m_file = &file;
    m_progress.Reset();
    // An application's own gains stay as they are, and so do its values.
    if (file.m_common.m_encoderInfo.m_appKind != 0)
        m_options.scaleMode = 0;
    for (const SMapEntry& entry : file.m_map.m_entries) {
        if (m_strokes.count(entry.m_sampleId) == 0)
            m_strokes.emplace(entry.m_sampleId, std::make_unique<SStroke>());
    }
    m_header = std::make_unique<CBinStreamMemory>();
    m_trailer = std::make_unique<CBinStreamMemory>();

    Build("USMP", CSectionUSMP(file), m_format, *m_header, m_progress);
    Build("Common", CSectionCommon(file), m_format, *m_header, m_progress);
    if (m_format.variant != 1 && file.HasCategory())
        Build("Category", CSectionCategory(file), m_format, *m_header, m_progress);
    Build("Map", CSectionMap(file), m_format, *m_header, m_progress);

    if (file.HasPreset())
        Build("Preset", CSectionPreset(file), m_format, *m_trailer, m_progress);
    if (m_format.variant == 1 && file.HasProgram())
        Build("Program", CSectionProgram(file), m_format, *m_trailer, m_progress);
}

void CEncode::EncodeStroke(const SStrokeInfo& info, CSmpStream& source)
{
    const auto found = m_strokes.find(info.m_id);
    if (found == m_strokes.end())
        throw EXCEPTION_UNKNOWN_STROKE;
    SStroke& stroke = *found->second;
    CStrokeReader reader(source, m_options.targetBits, m_options.scaleMode);
    stroke.info = info;
    stroke.header = source.GetHeader();
    stroke.layout.m_level = reader.GetScaledLevel();
    CStrokeEncoder encoder(m_format.GetParams(), m_options, m_progress, int32_t(info.m_id));
    encoder.Encode(reader, info.m_loop, stroke.frames, stroke.layout);
    stroke.encoded = true;
}

void CEncode::EncodeTrailer(CBinStream& output)
{
    int32_t largest = 0;
    for (const auto& [id, stroke] : m_strokes) {
        if (!stroke->encoded)
            throw EXCEPTION_UNKNOWN_STROKE;
        if (std::llabs(int64_t(stroke->layout.m_level)) > std::llabs(int64_t(largest)))
            largest = stroke->layout.m_level;
    }
    SStrokeGainScale scale;
    scale.largestLevel = largest != 0 ? largest : 1;
    scale.scaleGains = m_file->m_common.m_encoderInfo.m_appKind == 0;

    output.CopyFrom(*m_header);
    for (auto& [id, stroke] : m_strokes) {
        Build("Stroke", CSectionStroke(stroke->info, stroke->header, stroke->layout, stroke->frames, scale),
              m_format, output, m_progress);
    }
    output.CopyFrom(*m_trailer);
    if (m_format.IsNewerContainer())
        CSectionMeta(*m_file).Write(m_format, m_format.GetParams(), output);
    m_strokes.clear();
    m_header.reset();
    m_trailer.reset();
}

} // namespace Orsk::Codec::UD1

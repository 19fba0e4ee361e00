#include "orsk/codec/ud1/encode.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/smpstream.h"
#include "orsk/codec/strokeinfo.h"
#include "orsk/codec/ud1/codedchunks.h"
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
#include "orsk/codec/valuearena.h"

namespace Orsk::Codec::UD1 {

// One sample's stroke: what the section stores besides the frames, and the frames.
struct CEncode::SStroke {
    explicit SStroke(std::function<void()> chunksStarted) : chunks(std::move(chunksStarted)) {}

    SStrokeInfo info;
    SSmpHeader header;
    SStrokeLayout layout;
    CBinStreamMemory frames;
    // Set by the thread that coded the stroke, after everything above: the writer reads
    // the rest only once it has seen it.
    std::atomic<bool> encoded{false};
    // The writer's own: the level taken from the source before coding.
    std::optional<int32_t> preparedLevel;
    // A long stroke's frames as their chunks are packed, so that its section is written
    // while it is coded.
    CCodedChunks chunks;
    // The writer's own: the section was begun before the stroke was coded.
    bool begun = false;
};

namespace {

// The regions the strokes' frames are cut from: a few huge pages each.
constexpr size_t kFramesRegionBytes = size_t(8) << 20;

// Builds one section into the stream with its log line and output count.
void Build(const char* name, CSectionBase&& section, const SCodecFormat& format, CBinStream& out,
           CProgress& progress)
{
    if (progress.IsLogging())
        progress.Log(std::string("Build ") + name + " Section\n");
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
    m_framesArena = std::make_shared<CValueArena>(kFramesRegionBytes, CValueArena::START_ON_SMALL_PAGES);
    for (const SMapEntry& entry : file.m_map.m_entries) {
        if (m_strokes.count(entry.m_sampleId) == 0) {
            auto stroke = std::make_unique<SStroke>(m_options.chunksStarted);
            stroke->frames.SetArena(m_framesArena);
            m_strokes.emplace(entry.m_sampleId, std::move(stroke));
        }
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
    m_scale.reset();
    m_nextToWrite = m_strokes.begin();
}

void CEncode::PrepareStroke(const SStrokeInfo& info, const CSmpStream& source)
{
    // A stroke the key map does not name is left to EncodeStroke, which refuses it.
    const auto found = m_strokes.find(info.m_id);
    if (found != m_strokes.end())
        found->second->preparedLevel = CStrokeReader::ScaledLevel(source.GetHeader(), m_options.targetBits);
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
    // Only a stroke shared among threads is coded in chunks worth writing as they come.
    CCodedChunks* const chunks = m_options.strokeThreads > 1 ? &stroke.chunks : nullptr;
    try {
        encoder.Encode(reader, info.m_loop, stroke.frames, stroke.layout, chunks);
    } catch (...) {
        // A writer waiting for the frames gives up on them.
        stroke.chunks.End(false);
        throw;
    }
    stroke.encoded.store(true, std::memory_order_release);
    stroke.chunks.End(true);
}

SStrokeGainScale CEncode::GainScale(bool prepared) const
{
    int32_t largest = 0;
    for (const auto& [id, stroke] : m_strokes) {
        const int32_t level = prepared ? *stroke->preparedLevel : stroke->layout.m_level;
        if (std::llabs(int64_t(level)) > std::llabs(int64_t(largest)))
            largest = level;
    }
    SStrokeGainScale scale;
    scale.largestLevel = largest != 0 ? largest : 1;
    // An application's own gains stay as they are.
    scale.scaleGains = m_file->m_common.m_encoderInfo.m_appKind == 0;
    return scale;
}

void CEncode::BeginOutput(CBinStream& output, SStrokeGainScale scale)
{
    m_scale = scale;
    output.CopyFrom(*m_header);
}

void CEncode::WriteCodedStrokes(CBinStream& output)
{
    for (; m_nextToWrite != m_strokes.end(); ++m_nextToWrite) {
        SStroke& stroke = *m_nextToWrite->second;
        if (stroke.begun)
            return;
        if (!stroke.encoded.load(std::memory_order_acquire)) {
            if (!stroke.chunks.IsOpen())
                return;
            // The stroke's fields are known once its frames are planned: its section goes to
            // the output while the frames are packed, each chunk as soon as those before it
            // are. A stroke that fails leaves the section unfinished, and the run drops the
            // output.
            stroke.begun = true;
            bool written = false;
            Build("Stroke",
                  CSectionStroke(stroke.info, stroke.header, stroke.layout, stroke.chunks.GetBytes(),
                                 [&stroke, &written](CBinStream& out) { return written = stroke.chunks.WriteTo(out); },
                                 *m_scale),
                  m_format, output, m_progress);
            if (!written)
                return;
        } else {
            Build("Stroke", CSectionStroke(stroke.info, stroke.header, stroke.layout, stroke.frames, *m_scale),
                  m_format, output, m_progress);
        }
        // Written: the frames' store goes to a stroke still to be coded.
        stroke.frames.Recycle();
    }
}

void CEncode::EncodeReady(CBinStream& output)
{
    if (!m_scale) {
        // The strokes' gains depend on the loudest of them: every level must be known.
        for (const auto& [id, stroke] : m_strokes) {
            if (!stroke->preparedLevel)
                return;
        }
        BeginOutput(output, GainScale(true));
    }
    WriteCodedStrokes(output);
}

void CEncode::EncodeTrailer(CBinStream& output)
{
    for (const auto& [id, stroke] : m_strokes) {
        if (!stroke->encoded.load(std::memory_order_acquire))
            throw EXCEPTION_UNKNOWN_STROKE;
    }
    if (!m_scale)
        BeginOutput(output, GainScale(false));
    WriteCodedStrokes(output);
    output.CopyFrom(*m_trailer);
    if (m_format.IsNewerContainer())
        CSectionMeta(*m_file).Write(m_format, m_format.GetParams(), output);
    m_strokes.clear();
    m_nextToWrite = m_strokes.end();
    m_header.reset();
    m_trailer.reset();
    m_framesArena.reset();
}

} // namespace Orsk::Codec::UD1

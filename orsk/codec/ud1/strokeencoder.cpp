#include "orsk/codec/ud1/strokeencoder.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "orsk/codec/binstream.h"
#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/storepool.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/frameplanner.h"
#include "orsk/codec/ud1/framewriter.h"
#include "orsk/codec/ud1/segmentcheck.h"
#include "orsk/codec/ud1/segmentends.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"

namespace Orsk::Codec::UD1 {

namespace {

// Retries count in twos: 25 more copies of the loop per resolution.
constexpr int32_t kAttemptLimit = 51;
constexpr int32_t kLowestResolution = 13;
constexpr int32_t kMaxInputBits = 16;
// A stroke is shared among threads only in pieces of at least this many values: below, the
// hand-over to the threads costs more than they gain.
constexpr int64_t kMinPieceValues = int64_t(1) << 18;

// Where the first touch of a fresh page is dear, fresh frame lists for every stroke would
// cost a whole-file encode part of what its extra threads gain: the lists are kept for the
// strokes coded after, in this run or a later one.
CStorePool<SStrokePlan::TFrames>& FrameStores() { return CStorePool<SStrokePlan::TFrames>::Shared(); }

} // namespace

CStrokeEncoder::CStrokeEncoder(const SCodecParams& params, const SEncodeOptions& options, CProgress& progress,
                               int32_t strokeId)
    : m_params(params), m_options(options), m_progress(progress), m_strokeId(strokeId)
{
}

CStrokeEncoder::~CStrokeEncoder() { KeepStore(); }

void CStrokeEncoder::KeepStore()
{
    if (m_plan)
        FrameStores().Keep(std::move(m_plan->frames));
}

void CStrokeEncoder::PlanUntilSegmentsPass(CStrokeReader& reader, bool looped, uint32_t start, int32_t pieces)
{
    const SSmpHeader& source = reader.GetHeader();
    int32_t attempts = 0;
    for (;;) {
        if (m_progress.IsCancelled())
            throw CSmpEncode::EXCEPTION_CANCELLED;
        if (!m_plan->segEndsKnown) {
            m_progress.SetPercent(0.0);
            ComputeSegmentEnds(*m_plan, source, looped);
            attempts = 0;
        }
        reader.Seek(start);
        PlanFrames(*m_plan, reader, m_options, m_progress, pieces);
        const EOutcome outcome = CheckSegments(attempts);
        if (outcome == OUTCOME_PASSED)
            break;
        if (outcome == OUTCOME_REDUCE) {
            Reduce(reader, attempts);
            m_plan->segEndsKnown = false;
        }
    }
}

int32_t CStrokeEncoder::Encode(CStrokeReader& reader, bool looped, CBinStream& out, SStrokeLayout& layout,
                               CCodedChunks* coded)
{
    const SSmpHeader& source = reader.GetHeader();
    if (source.channels < 1 || source.channels > 2)
        throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;
    KeepStore();
    m_plan = std::make_unique<SStrokePlan>(m_params, source.channels);
    m_plan->frames = FrameStores().Take();
    const uint32_t outStart = out.Tell();

    reader.SetBits(m_options.targetBits);
    const uint32_t start = reader.Tell();
    // Copies of the reader read the source on several threads at once, which a stream
    // allows (CSmpStream::ReadAt): a sample held in 16 bits, as decoded ones are, is
    // shared out like one held in 32.
    const auto pieces = int32_t(std::clamp<int64_t>(int64_t(std::max(source.end, 0)) / kMinPieceValues, 1,
                                                    std::max(m_options.strokeThreads, 1)));
    PlanUntilSegmentsPass(reader, looped, start, pieces);

    // The stroke's output takes its whole size at once, rounded up to a power of two: a
    // store recycled from a written stroke of about the same size then fits.
    if (auto* memory = dynamic_cast<CBinStreamMemory*>(&out))
        memory->Reserve(uint32_t(std::min<uint64_t>(std::bit_ceil(out.Tell() + CodedBytes(*m_plan)),
                                                    CBinStreamMemory::kMaxSize)));
    // The layout is known from the plan: a writer that copies the frames as they are packed
    // writes the stroke's fields ahead of them.
    const auto& words = m_plan->segWords;
    layout.m_start = 0;
    layout.m_firstEnd = int32_t(words[0]);
    layout.m_loopStart = int32_t(words[0] + words[1] + (looped ? 0 : words[2]));
    layout.m_end = int32_t(words[0] + words[1] + words[2]);
    layout.m_shift = reader.GetShift();
    reader.Seek(start);
    const uint32_t crc = WriteFrames(*m_plan, reader, out, m_progress, pieces, coded);
    // A stroke's own store carries the CRC its threads took, for the file's writer.
    if (auto* memory = dynamic_cast<CBinStreamMemory*>(&out); memory != nullptr && outStart == 0)
        memory->SetCRC(crc);
    m_progress.AddInput(int32_t(int64_t(source.end) * std::min(source.bits, kMaxInputBits) / 8));
    m_progress.SetPercent(100.0);

    const int32_t bytes = int32_t(out.Tell() - outStart);
    m_progress.SetOutput(bytes);
    return bytes;
}

CStrokeEncoder::EOutcome CStrokeEncoder::CheckSegments(int32_t& attempts)
{
    for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
        const ESegmentCheck check = CheckSegment(*m_plan, s, m_strokeId, m_progress);
        if (check == SEGMENT_RATIO_TOO_LOW)
            return OUTCOME_REDUCE;
        if (check == SEGMENT_MISALIGNED && m_params.alignSegment[size_t(s)] != 0 && !ExpandSegment(*m_plan, s)) {
            ++m_plan->loopRepeat;
            if (attempts + 1 >= kAttemptLimit)
                return OUTCOME_REDUCE;
            attempts += 2;
            return OUTCOME_RETRY;
        }
    }
    return OUTCOME_PASSED;
}

void CStrokeEncoder::Reduce(CStrokeReader& reader, int32_t attempts)
{
    const bool expansionExhausted = attempts + 1 >= kAttemptLimit;
    const auto failure = expansionExhausted ? CSmpEncode::EXCEPTION_EXPAND_FAILED
                                            : CSmpEncode::EXCEPTION_BANDWIDTH_TOO_LOW;
    if (reader.GetResolution() < kLowestResolution)
        throw failure;
    // A source already coarser than the resolution cannot be brought lower.
    if (!reader.SetBits(reader.GetResolution() - 1))
        throw CSmpEncode::EXCEPTION_BANDWIDTH_TOO_LOW;
}

} // namespace Orsk::Codec::UD1

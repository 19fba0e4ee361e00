#pragma once

#include <cstdint>
#include <memory>

#include "orsk/codec/encodeoptions.h"

namespace Orsk::Codec {
class CBinStream;
class CProgress;
struct SCodecParams;
struct SStrokeLayout;
}

namespace Orsk::Codec::UD1 {

class CCodedChunks;
class CStrokeReader;
struct SStrokePlan;

// Codes one stroke into frames: plans them, checks each segment against the instrument's
// bandwidth and alignment, aligns the loop by splitting or widening frames or by repeating
// the loop, lowers the resolution when nothing else helps, and writes the frames once.
// One encoder per stroke; strokes of one sample set may be coded on different threads,
// each with its own encoder and reader, sharing the progress object.
class CStrokeEncoder {
public:
    CStrokeEncoder(const SCodecParams& params, const SEncodeOptions& options, CProgress& progress, int32_t strokeId);
    ~CStrokeEncoder();

    // Writes the stroke's frames at out's position and fills the layout's word positions
    // (relative to the frames' start) and shift; returns the bytes written. Throws
    // CSmpEncode::EException: 0 (the loop could not be aligned), 1 (bandwidth too low),
    // 2 (cancelled), 4 (invalid segment ends), 6 (a source the coding cannot hold). After a
    // throw, whatever was written to out is not a stroke. coded, when given, hears the
    // frames' chunks as they are packed (see WriteFrames); the layout is filled before.
    int32_t Encode(CStrokeReader& reader, bool looped, CBinStream& out, SStrokeLayout& layout,
                   CCodedChunks* coded = nullptr);

    // The plan of the last Encode, for tests; null before.
    const SStrokePlan* GetPlan() const { return m_plan.get(); }

private:
    enum EOutcome { OUTCOME_PASSED, OUTCOME_RETRY, OUTCOME_REDUCE };

    // Hands the plan's frame list back to the kept stores for the next stroke.
    void KeepStore();
    EOutcome CheckSegments(int32_t& attempts);
    // Plans the stroke's frames from the reader's value start on, reducing the source and
    // planning again until every segment passes its check.
    void PlanUntilSegmentsPass(CStrokeReader& reader, bool looped, uint32_t start, int32_t pieces);
    void Reduce(CStrokeReader& reader, int32_t attempts);

    const SCodecParams& m_params;
    SEncodeOptions m_options;
    CProgress& m_progress;
    int32_t m_strokeId;
    std::unique_ptr<SStrokePlan> m_plan;
};

} // namespace Orsk::Codec::UD1

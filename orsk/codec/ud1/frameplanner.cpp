#include "orsk/codec/ud1/frameplanner.h"

#include <algorithm>
#include <array>

#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/encodeoptions.h"
#include "orsk/codec/internal/progress.h"
#include "orsk/codec/internal/smpencode.h"
#include "orsk/codec/ud1/differences.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int32_t kSearchStartWidth = 24;
constexpr int32_t kFixedWidth = 16;

struct SCoding {
    bool restart = false;
    int32_t order = 0;
    int32_t width = 0;
};

SCoding Best(const CDifferences::TWidths& widths)
{
    SCoding best{false, 0, kSearchStartWidth};
    for (int32_t k = 0; k < kEncoderOrders; ++k) {
        if (widths[k] < best.width) {
            best.order = k;
            best.width = widths[k];
        }
    }
    return best;
}

class CPlanner {
public:
    CPlanner(SStrokePlan& plan, const SEncodeOptions& options, CProgress& progress)
        : m_plan(plan), m_options(options), m_progress(progress), m_differences(plan.channels),
          m_scratch(size_t(kEncoderOrders) * size_t(plan.blockLen + plan.extraMax))
    {
    }

    void Run(CStrokeReader& reader);

private:
    // Sets m_forced when the block must start a new frame although its coding would join.
    SCoding Choose(const CDifferences::TWidths& widths, bool segmentStart, bool standard);
    void AddBlock(const SCoding& coding, int32_t values, bool loopMark);
    void Report(int64_t planned, int64_t total);

    SStrokePlan& m_plan;
    const SEncodeOptions& m_options;
    CProgress& m_progress;
    CDifferences m_differences;
    // Every order's residuals of the block being planned.
    std::vector<int32_t> m_scratch;
    SFramePlan* m_current = nullptr;
    bool m_forced = false;
    int64_t m_planned = 0;
    std::array<int64_t, SStrokePlan::kSegments> m_segmentStart{};
    int32_t m_percent = 0;
};

void CPlanner::Run(CStrokeReader& reader)
{
    const int32_t blockLen = m_plan.blockLen;
    m_plan.frames.clear();
    m_plan.firstFrame = {-1, -1, -1};
    m_plan.blockCounter = 0;

    int64_t total = 0;
    int64_t blocks = 0;
    for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
        m_segmentStart[s] = total;
        total += m_plan.SegmentValues(s);
        blocks += m_plan.SegmentValues(s) / blockLen;
    }
    // A block starts a frame at most: one allocation, where growing step by step would
    // touch fresh pages for every copy.
    m_plan.frames.reserve(size_t(blocks));
    const size_t stride = size_t(blockLen + m_plan.extraMax);
    std::array<int32_t*, kEncoderOrders> orders{};
    for (size_t k = 0; k < orders.size(); ++k)
        orders[k] = m_scratch.data() + k * stride;
    for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
        const int64_t values = m_plan.SegmentValues(s);
        const int64_t blocks = values / blockLen;
        int64_t remainder = values % blockLen;
        for (int64_t b = 0; b < blocks; ++b) {
            if (m_progress.IsCancelled())
                throw CSmpEncode::EXCEPTION_CANCELLED;
            const int32_t extra = int32_t(std::min<int64_t>(remainder, m_plan.extraMax));
            remainder -= extra;
            const int32_t size = blockLen + extra;
            const CDifferences::TWidths widths = m_differences.Compute(reader.ReadValues(uint32_t(size)), size, orders);
            const SCoding coding = Choose(widths, b == 0, extra == 0);
            AddBlock(coding, size, b == 0 && s == SStrokePlan::kLoopSegment);
            Report(m_planned, total);
        }
    }
    for (int32_t& first : m_plan.firstFrame) {
        if (first == -1)
            first = int32_t(m_plan.frames.size());
    }
    m_progress.SetPercent(50.0);
}

SCoding CPlanner::Choose(const CDifferences::TWidths& widths, bool segmentStart, bool standard)
{
    const SCoding order0{true, 0, widths[0]};
    SCoding coding;
    m_forced = m_current != nullptr && m_current->count + m_plan.blockLen > m_plan.params.maxRun;
    if (m_options.order0Only) {
        // A segment starts a frame of its own, so that its word position is a frame's.
        coding = order0;
        coding.restart = !standard || segmentStart;
    } else if (segmentStart || !standard) {
        coding = order0;
    } else if (m_forced) {
        coding = Best(widths);
    } else {
        const SCoding best = Best(widths);
        const bool fits = widths[m_current->order] <= m_current->width;
        coding = fits && best.width >= m_current->width ? SCoding{false, m_current->order, m_current->width} : best;
    }
    if (m_options.fixedWidth16)
        coding.width = kFixedWidth;
    return coding;
}

void CPlanner::AddBlock(const SCoding& coding, int32_t values, bool loopMark)
{
    const bool joins = m_current != nullptr && !coding.restart && !m_current->restart && !m_forced &&
                       coding.order == m_current->order && coding.width == m_current->width;
    if (!joins) {
        const int32_t index = int32_t(m_plan.frames.size());
        for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
            if (m_plan.firstFrame[s] == -1 && m_segmentStart[s] <= m_planned)
                m_plan.firstFrame[s] = index;
        }
        SFramePlan frame;
        frame.wordBits = m_plan.params.wordBits;
        frame.firstBlock = m_plan.blockCounter;
        frame.restart = coding.restart;
        frame.loopMark = loopMark;
        frame.order = coding.order;
        frame.width = coding.width;
        frame.channels = m_plan.channels;
        frame.wordPerChannel = m_plan.params.wordPerChannel != 0 && coding.restart && m_plan.channels > 1;
        m_plan.frames.push_back(frame);
        m_current = &m_plan.frames.back();
    }
    m_current->count += values;
    m_planned += values;
    ++m_plan.blockCounter;
}

void CPlanner::Report(int64_t planned, int64_t total)
{
    const int32_t percent = int32_t(planned * 50 / total);
    if (percent != m_percent) {
        m_percent = percent;
        m_progress.SetPercent(double(planned) * 50.0 / double(total));
    }
}

} // namespace

void PlanFrames(SStrokePlan& plan, CStrokeReader& reader, const SEncodeOptions& options, CProgress& progress)
{
    CPlanner(plan, options, progress).Run(reader);
}

} // namespace Orsk::Codec::UD1

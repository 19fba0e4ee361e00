#include "orsk/codec/ud1/frameplanner.h"

#include <algorithm>
#include <array>
#include <vector>

#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/encodeoptions.h"
#include "orsk/codec/internal/largeblockallocator.h"
#include "orsk/codec/internal/progress.h"
#include "orsk/codec/internal/smpencode.h"
#include "orsk/codec/internal/splitrun.h"
#include "orsk/codec/ud1/differences.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int32_t kSearchStartWidth = 24;
constexpr int32_t kFixedWidth = 16;
// The differences of orders up to 4 need this many values of each channel before a block
// to be what they are when the stroke is read from its start.
constexpr int32_t kPrimingValues = kEncoderOrders - 1;

// One block as the planner cuts it.
struct SBlock {
    int64_t at = 0; // value index of its first value
    int32_t size = 0;
    bool segmentStart = false;
    bool standard = true;
    bool loopMark = false;
};

struct SCoding {
    bool restart = false;
    int32_t order = 0;
    int32_t width = 0;
};

// A block's widths as the pieces keep them (no width exceeds a byte).
using TBlockWidths = std::array<uint8_t, kEncoderOrders>;
// The widths of a long stroke's blocks: one store per thread, kept for its next stroke, in
// huge pages and left unfilled when it grows, since the pieces write every block's widths.
using TWidthStore = std::vector<TBlockWidths, SLargeBlockAllocator<TBlockWidths>>;

TWidthStore& WidthStore()
{
    thread_local TWidthStore store;
    return store;
}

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

    void Run(CStrokeReader& reader, int32_t pieces);

private:
    // Calls visit with every block, in order.
    template <typename Visit>
    void CutBlocks(Visit&& visit) const;
    // The widths of the count blocks, the blocks cut into pieces coded at once, each piece
    // reading with a reader of its own from where its first block lies.
    const TWidthStore& SplitWidths(int64_t count, CStrokeReader& reader, int32_t pieces) const;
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

template <typename Visit>
void CPlanner::CutBlocks(Visit&& visit) const
{
    const int32_t blockLen = m_plan.blockLen;
    int64_t at = 0;
    for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
        const int64_t values = m_plan.SegmentValues(s);
        const int64_t segmentBlocks = values / blockLen;
        int64_t remainder = values % blockLen;
        int64_t next = at;
        for (int64_t b = 0; b < segmentBlocks; ++b) {
            const int32_t extra = int32_t(std::min<int64_t>(remainder, m_plan.extraMax));
            remainder -= extra;
            visit(SBlock{next, blockLen + extra, b == 0, extra == 0, b == 0 && s == SStrokePlan::kLoopSegment});
            next += blockLen + extra;
        }
        at += values;
    }
}

const TWidthStore& CPlanner::SplitWidths(int64_t count, CStrokeReader& reader, int32_t pieces) const
{
    // The widths wait in a store the thread keeps for its next stroke, at a byte each, so
    // that a long stroke touches few fresh pages for them.
    TWidthStore& widths = WidthStore();
    if (widths.size() < size_t(count))
        widths.resize(size_t(count));
    const uint32_t base = reader.Tell();
    const size_t stride = size_t(m_plan.blockLen + m_plan.extraMax);
    RunSplit(pieces, [&](int32_t piece) {
        const int64_t first = count * piece / pieces;
        const int64_t last = count * (piece + 1) / pieces;
        if (first == last)
            return;
        CStrokeReader own(reader);
        CDifferences differences(m_plan.channels);
        std::vector<int32_t> scratch(size_t(kEncoderOrders) * stride);
        std::array<int32_t*, kEncoderOrders> orders{};
        for (size_t k = 0; k < orders.size(); ++k)
            orders[k] = scratch.data() + k * stride;
        int64_t index = 0;
        bool primed = false;
        // Every piece walks the cut, which costs little, rather than a list of every block.
        CutBlocks([&](const SBlock& block) {
            const int64_t b = index++;
            if (b < first || b >= last)
                return;
            if (!primed) {
                primed = true;
                const int64_t priming = std::min<int64_t>(block.at, int64_t(kPrimingValues) * m_plan.channels);
                own.Seek(uint32_t(base + block.at - priming));
                if (priming > 0)
                    differences.ComputeOrder(own.ReadValues(uint32_t(priming)), int32_t(priming), 0, scratch.data());
            }
            if (m_progress.IsCancelled())
                throw CSmpEncode::EXCEPTION_CANCELLED;
            const CDifferences::TWidths computed = differences.Compute(own.ReadValues(uint32_t(block.size)), block.size, orders);
            for (size_t k = 0; k < computed.size(); ++k)
                widths[size_t(b)][k] = uint8_t(computed[k]);
        });
    });
    return widths;
}

void CPlanner::Run(CStrokeReader& reader, int32_t pieces)
{
    m_plan.frames.clear();
    m_plan.firstFrame = {-1, -1, -1};
    m_plan.blockCounter = 0;

    int64_t total = 0;
    int64_t count = 0;
    for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
        m_segmentStart[s] = total;
        total += m_plan.SegmentValues(s);
        count += m_plan.SegmentValues(s) / m_plan.blockLen;
    }
    // A block starts a frame at most: one allocation, where growing step by step would
    // touch fresh pages for every copy.
    m_plan.frames.reserve(size_t(count));
    const auto plan = [&](const SBlock& block, const CDifferences::TWidths& widths) {
        if (m_progress.IsCancelled())
            throw CSmpEncode::EXCEPTION_CANCELLED;
        const SCoding coding = Choose(widths, block.segmentStart, block.standard);
        AddBlock(coding, block.size, block.loopMark);
        Report(m_planned, total);
    };
    if (pieces > 1) {
        // The widths come first from every piece at once; choosing and merging, which
        // follow from block to block, then take them in order.
        const TWidthStore& widths = SplitWidths(count, reader, pieces);
        size_t b = 0;
        CutBlocks([&](const SBlock& block) {
            CDifferences::TWidths wide;
            for (size_t k = 0; k < wide.size(); ++k)
                wide[k] = widths[b][k];
            ++b;
            plan(block, wide);
        });
    } else {
        const size_t stride = size_t(m_plan.blockLen + m_plan.extraMax);
        std::array<int32_t*, kEncoderOrders> orders{};
        for (size_t k = 0; k < orders.size(); ++k)
            orders[k] = m_scratch.data() + k * stride;
        CutBlocks([&](const SBlock& block) {
            plan(block, m_differences.Compute(reader.ReadValues(uint32_t(block.size)), block.size, orders));
        });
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

void PlanFrames(SStrokePlan& plan, CStrokeReader& reader, const SEncodeOptions& options, CProgress& progress,
                int32_t pieces)
{
    CPlanner(plan, options, progress).Run(reader, pieces);
}

} // namespace Orsk::Codec::UD1

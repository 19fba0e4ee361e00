#include "orsk/codec/ud1/frameplanner.h"

#include <algorithm>
#include <array>
#include <vector>

#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/largeblockallocator.h"
#include "orsk/codec/internal/storepool.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/splitrun.h"
#include "orsk/codec/ud1/differences.h"
#include "orsk/codec/ud1/predictor.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int32_t kSearchStartWidth = 24;
constexpr int32_t kFixedWidth = 16;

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
// The widths of a long stroke's blocks, in huge pages and left unfilled when the store
// grows, since the pieces write every block's widths; kept for the next long stroke.
using TWidthStore = std::vector<TBlockWidths, SLargeBlockAllocator<TBlockWidths>>;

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

// The frames that blocks taken in order make: each block's coding follows from its widths
// and from the frame it may join. A chain may start anywhere, with no frame to join: it
// then guesses that its first block starts a frame of the block's best coding.
class CFrameChain {
public:
    CFrameChain(const SStrokePlan& plan, const SEncodeOptions& options, SStrokePlan::TFrames& frames)
        : m_plan(plan), m_options(options), m_frames(frames),
          m_current(frames.empty() ? kNone : frames.size() - 1)
    {
    }

    // Adds block number index; true when it starts a frame.
    bool Add(const SBlock& block, int32_t index, const CDifferences::TWidths& widths);

private:
    static constexpr size_t kNone = SIZE_MAX;

    // Sets m_forced when the block must start a new frame although its coding would join.
    SCoding Choose(const CDifferences::TWidths& widths, bool segmentStart, bool standard);

    const SStrokePlan& m_plan;
    const SEncodeOptions& m_options;
    SStrokePlan::TFrames& m_frames;
    // The frame the next block may join: an index, since the list may grow.
    size_t m_current;
    bool m_forced = false;
};

bool CFrameChain::Add(const SBlock& block, int32_t index, const CDifferences::TWidths& widths)
{
    const SCoding coding = Choose(widths, block.segmentStart, block.standard);
    const SFramePlan* current = m_current != kNone ? &m_frames[m_current] : nullptr;
    const bool joins = current != nullptr && !coding.restart && !current->restart && !m_forced &&
                       coding.order == current->order && coding.width == current->width;
    if (!joins) {
        SFramePlan frame;
        frame.wordBits = m_plan.params.wordBits;
        frame.firstBlock = index;
        frame.restart = coding.restart;
        frame.loopMark = block.loopMark;
        frame.order = coding.order;
        frame.width = coding.width;
        frame.channels = m_plan.channels;
        frame.wordPerChannel = m_plan.params.wordPerChannel != 0 && coding.restart && m_plan.channels > 1;
        m_frames.push_back(frame);
        m_current = m_frames.size() - 1;
    }
    m_frames[m_current].count += block.size;
    return !joins;
}

SCoding CFrameChain::Choose(const CDifferences::TWidths& widths, bool segmentStart, bool standard)
{
    const SCoding order0{true, 0, widths[0]};
    const SFramePlan* current = m_current != kNone ? &m_frames[m_current] : nullptr;
    SCoding coding;
    m_forced = current != nullptr && current->count + m_plan.blockLen > m_plan.params.maxRun;
    if (m_options.order0Only) {
        // A segment starts a frame of its own, so that its word position is a frame's.
        coding = order0;
        coding.restart = !standard || segmentStart;
    } else if (segmentStart || !standard) {
        coding = order0;
    } else if (m_forced || current == nullptr) {
        coding = Best(widths);
    } else {
        const SCoding best = Best(widths);
        const bool fits = widths[current->order] <= current->width;
        coding = fits && best.width >= current->width ? SCoding{false, current->order, current->width} : best;
    }
    if (m_options.fixedWidth16)
        coding.width = kFixedWidth;
    return coding;
}

// Whether two frames start at the same block with the same coding: two chains that agree
// on such a frame make the same frames from there on.
bool SameStart(const SFramePlan& a, const SFramePlan& b)
{
    return a.firstBlock == b.firstBlock && a.restart == b.restart && a.loopMark == b.loopMark &&
           a.order == b.order && a.width == b.width && a.wordPerChannel == b.wordPerChannel;
}

CDifferences::TWidths Widened(const TBlockWidths& narrow)
{
    CDifferences::TWidths wide;
    for (size_t k = 0; k < wide.size(); ++k)
        wide[k] = narrow[k];
    return wide;
}

class CPlanner {
public:
    CPlanner(SStrokePlan& plan, const SEncodeOptions& options, CProgress& progress)
        : m_plan(plan), m_options(options), m_progress(progress), m_differences(plan.channels)
    {
    }

    void Run(CStrokeReader& reader, int32_t pieces);

private:
    // Calls visit with blocks first, first + 1, ... in order, and their numbers, until visit
    // returns false or the blocks end.
    template <typename Visit>
    void CutBlocks(int64_t first, Visit&& visit) const;
    // Fills widths with those of the count blocks, the blocks cut into chunks that the
    // pieces' threads take in turn, each chunk reading with a reader of its own from where
    // its first block lies.
    void SplitWidths(int64_t count, CStrokeReader& reader, int32_t pieces, TWidthStore& widths) const;
    // The frames of the count blocks whose widths are known, chained by pieces at once, each
    // from its own first block; the pieces' frames then join in order where they agree
    // with the chain of the blocks before them, which takes the blocks again until then.
    void SplitChains(int64_t count, const TWidthStore& widths, int32_t pieces);
    // The frames of every block on this thread, the blocks' widths taken a run of blocks at a
    // time: the run's values read at once, and each block after the first taking the values
    // before it where they lie, not staged behind a history of its own.
    void ChainInRuns(CStrokeReader& reader, int64_t total);
    // Each segment's first frame, from where the frames start.
    void FindSegments();
    void Report(int64_t planned, int64_t total);

    SStrokePlan& m_plan;
    const SEncodeOptions& m_options;
    CProgress& m_progress;
    CDifferences m_differences;
    int32_t m_percent = 0;
};

template <typename Visit>
void CPlanner::CutBlocks(int64_t first, Visit&& visit) const
{
    const int32_t blockLen = m_plan.blockLen;
    const int64_t extraMax = m_plan.extraMax;
    int64_t at = 0;
    int64_t index = 0;
    for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
        const int64_t values = m_plan.SegmentValues(s);
        const int64_t segmentBlocks = values / blockLen;
        const int64_t spare = values % blockLen;
        // The spare values lengthen the segment's first blocks by up to extraMax each.
        for (int64_t b = std::max<int64_t>(0, first - index); b < segmentBlocks; ++b) {
            const int64_t before = std::min(spare, b * extraMax);
            const auto extra = int32_t(std::min(spare - before, extraMax));
            const SBlock block{at + b * blockLen + before, blockLen + extra, b == 0, extra == 0,
                               b == 0 && s == SStrokePlan::kLoopSegment};
            if (!visit(block, index + b))
                return;
        }
        index += segmentBlocks;
        at += values;
    }
}

void CPlanner::SplitWidths(int64_t count, CStrokeReader& reader, int32_t pieces, TWidthStore& widths) const
{
    // The widths wait at a byte each, so that a long stroke touches few fresh pages for them.
    if (widths.size() < size_t(count))
        widths.resize(size_t(count));
    const uint32_t base = reader.Tell();
    const int32_t chunks = pieces * kChunksPerThread;
    RunChunks(pieces, chunks, [&](int32_t chunk) {
        const int64_t first = count * chunk / chunks;
        const int64_t last = count * (chunk + 1) / chunks;
        if (first == last)
            return;
        CStrokeReader own(reader);
        CDifferences differences(m_plan.channels);
        bool primed = false;
        CutBlocks(first, [&](const SBlock& block, int64_t b) {
            if (b >= last)
                return false;
            if (!primed) {
                primed = true;
                const int64_t priming = std::min<int64_t>(block.at, int64_t(kPrimingValues) * m_plan.channels);
                own.Seek(uint32_t(base + block.at - priming));
                if (priming > 0)
                    differences.Follow(own.ReadValues(uint32_t(priming)), int32_t(priming));
            }
            if (m_progress.IsCancelled())
                throw CSmpEncode::EXCEPTION_CANCELLED;
            const CDifferences::TWidths computed = differences.Widths(own.ReadValues(uint32_t(block.size)), block.size);
            for (size_t k = 0; k < computed.size(); ++k)
                widths[size_t(b)][k] = uint8_t(computed[k]);
            return true;
        });
    });
}

void CPlanner::SplitChains(int64_t count, const TWidthStore& widths, int32_t pieces)
{
    // Piece 0's chain is the stroke's own from its start; the others guess where they start.
    std::vector<SStrokePlan::TFrames> guessed(size_t(pieces) - 1);
    for (SStrokePlan::TFrames& guess : guessed)
        guess = CStorePool<SStrokePlan::TFrames>::Shared().Take();
    const auto bound = [&](int32_t piece) { return count * piece / pieces; };
    RunSplit(pieces, [&](int32_t piece) {
        const int64_t last = bound(piece + 1);
        SStrokePlan::TFrames& frames = piece == 0 ? m_plan.frames : guessed[size_t(piece) - 1];
        if (piece != 0)
            frames.reserve(size_t(last - bound(piece)));
        CFrameChain chain(m_plan, m_options, frames);
        CutBlocks(bound(piece), [&](const SBlock& block, int64_t b) {
            if (b >= last)
                return false;
            if (m_progress.IsCancelled())
                throw CSmpEncode::EXCEPTION_CANCELLED;
            chain.Add(block, int32_t(b), Widened(widths[size_t(b)]));
            if (piece == 0)
                Report(b + 1, last);
            return true;
        });
    });
    for (int32_t piece = 1; piece < pieces; ++piece) {
        // The blocks are taken again on the true chain until it starts a frame where the
        // guess started the same one; from there the guess is the truth.
        const SStrokePlan::TFrames& guess = guessed[size_t(piece) - 1];
        CFrameChain chain(m_plan, m_options, m_plan.frames);
        size_t next = 0;
        CutBlocks(bound(piece), [&](const SBlock& block, int64_t b) {
            if (b >= bound(piece + 1))
                return false;
            if (!chain.Add(block, int32_t(b), Widened(widths[size_t(b)])))
                return true;
            while (next < guess.size() && guess[next].firstBlock < b)
                ++next;
            if (next == guess.size() || !SameStart(guess[next], m_plan.frames.back()))
                return true;
            m_plan.frames.pop_back();
            m_plan.frames.insert(m_plan.frames.end(), guess.begin() + std::ptrdiff_t(next), guess.end());
            return false;
        });
    }
    for (SStrokePlan::TFrames& guess : guessed)
        CStorePool<SStrokePlan::TFrames>::Shared().Keep(std::move(guess));
}

void CPlanner::ChainInRuns(CStrokeReader& reader, int64_t total)
{
    // A run holds what the reader's buffer does, so that its values are read with one copy.
    constexpr int32_t kRunValues = CStrokeReader::kBufferValues;
    std::vector<SBlock> run;
    std::vector<int32_t> sizes;
    std::vector<CDifferences::TWidths> widths;
    run.reserve(size_t(kRunValues / m_plan.blockLen));
    sizes.reserve(run.capacity());
    int32_t values = 0;
    int64_t first = 0;
    CFrameChain chain(m_plan, m_options, m_plan.frames);
    const auto chainRun = [&] {
        if (m_progress.IsCancelled())
            throw CSmpEncode::EXCEPTION_CANCELLED;
        widths.resize(run.size());
        m_differences.Widths(reader.ReadValues(uint32_t(values)), sizes.data(), int32_t(sizes.size()), widths.data());
        for (size_t i = 0; i < run.size(); ++i) {
            chain.Add(run[i], int32_t(first + int64_t(i)), widths[i]);
            Report(run[i].at + run[i].size, total);
        }
        first += int64_t(run.size());
        run.clear();
        sizes.clear();
        values = 0;
    };
    CutBlocks(0, [&](const SBlock& block, int64_t) {
        if (!run.empty() && values + block.size > kRunValues)
            chainRun();
        run.push_back(block);
        sizes.push_back(block.size);
        values += block.size;
        return true;
    });
    if (!run.empty())
        chainRun();
}

void CPlanner::FindSegments()
{
    std::array<int64_t, SStrokePlan::kSegments> starts{};
    int64_t total = 0;
    for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
        starts[size_t(s)] = total;
        total += m_plan.SegmentValues(s);
    }
    m_plan.firstFrame = {-1, -1, -1};
    int64_t at = 0;
    for (size_t f = 0; f < m_plan.frames.size(); ++f) {
        for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
            if (m_plan.firstFrame[s] == -1 && starts[size_t(s)] <= at)
                m_plan.firstFrame[s] = int32_t(f);
        }
        at += m_plan.frames[f].count;
    }
    for (int32_t& first : m_plan.firstFrame) {
        if (first == -1)
            first = int32_t(m_plan.frames.size());
    }
}

void CPlanner::Run(CStrokeReader& reader, int32_t pieces)
{
    m_plan.frames.clear();
    int64_t count = 0;
    int64_t total = 0;
    for (int32_t s = 0; s < SStrokePlan::kSegments; ++s) {
        count += m_plan.SegmentValues(s) / m_plan.blockLen;
        total += m_plan.SegmentValues(s);
    }
    // A block starts a frame at most: one allocation, where growing step by step would
    // touch fresh pages for every copy.
    m_plan.frames.reserve(size_t(count));
    if (pieces > 1) {
        // The widths come first from every piece at once, then the frames they make.
        CStorePool<TWidthStore>& stores = CStorePool<TWidthStore>::Shared();
        TWidthStore widths = stores.Take();
        SplitWidths(count, reader, pieces, widths);
        SplitChains(count, widths, pieces);
        stores.Keep(std::move(widths));
    } else {
        ChainInRuns(reader, total);
    }
    m_plan.blockCounter = int32_t(count);
    FindSegments();
    m_progress.SetPercent(50.0);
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

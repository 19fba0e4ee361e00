/*
 * Checks the encoder that turns a stroke of sample values into frames of packed words, along with
 * the planning and alignment steps it rests on. Encode runs a reader and an encoder over a
 * generated stroke and gathers bytes, plan and failure in one result, which the tests compare with
 * figures worked out from segment lengths and word counts. A plan has three segments, the last
 * being the loop, whose length in words must meet the alignment of the parameter set. Other tests
 * build plans by hand to exercise CheckSegment and ExpandSegment, or call PlanFrames directly to
 * compare piece counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "framecodingfixtures.h"
#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/frameheader.h"
#include "orsk/codec/ud1/frameplanner.h"
#include "orsk/codec/ud1/frameverify.h"
#include "orsk/codec/ud1/segmentcheck.h"
#include "orsk/codec/ud1/segmentends.h"
#include "orsk/codec/ud1/strokeencoder.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"
#include "recordingprogress.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;

namespace {

// The options the multi-threaded encoder always passes.
const SEncodeOptions kJobOptions{.targetBits = 14, .scaleMode = 2};

// The outcome of one encode, copied out so that it outlives the encoder that owns the plan. An
// empty failure means success; after a failure the bytes stay empty, though frames and segment
// figures may be filled.
struct SEncoded {
    std::optional<CSmpEncode::EException> failure;
    SStrokeLayout layout;
    std::vector<SFramePlan> frames;
    std::array<int64_t, 3> segEnd{};
    std::array<int64_t, 3> segWords{};
    int32_t loopRepeat = 0;
    int32_t shift = 0;
    std::vector<uint8_t> bytes;
};

// Runs one encode with a reader, encoder and output of its own, so calls share nothing but the
// source and the progress object passed in. The number 7 given to the encoder comes back as the
// "[7]" at the start of its log lines. Codec failures become a value in the result; other
// exceptions pass through to the test.
SEncoded Encode(const SCodecParams& params, const CSmpStream& source, bool looped,
                const SEncodeOptions& options = kJobOptions, CProgress* progress = nullptr)
{
    CProgress quiet;
    CProgress& used = progress != nullptr ? *progress : quiet;
    CStrokeReader reader(source, options.targetBits, options.scaleMode);
    CStrokeEncoder encoder(params, options, used, 7);
    CBinStreamMemory out;
    SEncoded encoded;
    try {
        // The count returned decides how much of the output is kept.
        const int32_t bytes = encoder.Encode(reader, looped, out, encoded.layout);
        encoded.bytes.assign(out.GetData(), out.GetData() + bytes);
    } catch (CSmpEncode::EException code) {
        encoded.failure = code;
    }
    // There may be no plan if the encode failed early. One that exists is copied after a failure
    // as well.
    if (const SStrokePlan* plan = encoder.GetPlan()) {
        encoded.frames.assign(plan->frames.begin(), plan->frames.end());
        encoded.segEnd = plan->segEnd;
        encoded.segWords = plan->segWords;
        encoded.loopRepeat = plan->loopRepeat;
    }
    // Read only after the encode, because the encoder may lower the resolution, and with it the
    // shift, along the way.
    encoded.shift = reader.GetShift();
    return encoded;
}

std::unique_ptr<CSmpStreamMemory> Stroke(ESignal signal, int32_t frames, int32_t channels = 1, int32_t bits = 14)
{
    return MakeStroke({.signal = signal, .bits = bits, .channels = channels, .frames = frames});
}

// Length and loop start are both given in frames: 500 in stereo becomes value 1000 in the header.
std::unique_ptr<CSmpStreamMemory> Looped(ESignal signal, int32_t frames, int32_t loopStart, int32_t channels = 1)
{
    return MakeStroke(
        {.signal = signal, .channels = channels, .frames = frames, .looped = true, .loopStart = loopStart});
}

} // namespace

TEST(StrokeEncoder, SilenceMergesIntoTheLongestFramesAtWidthTwo)
{
    const SCodecParams& params = SCodecParams::SetA();
    const auto source = Stroke(SIGNAL_SILENCE, 100000);
    const SEncoded encoded = Encode(params, *source, false);
    ASSERT_FALSE(encoded.failure);
    int32_t longest = 0;
    for (const SFramePlan& frame : encoded.frames) {
        EXPECT_EQ(frame.width, 2);
        EXPECT_EQ(frame.order, 0);
        EXPECT_LE(frame.count, params.maxRun);
        longest = std::max(longest, frame.count);
    }
    EXPECT_EQ(longest, params.maxRun);
    ASSERT_GE(encoded.bytes.size(), 4u);
    // The last word of the output, put together with the highest byte first.
    const uint32_t last = uint32_t(encoded.bytes[encoded.bytes.size() - 4]) << 24 |
                          uint32_t(encoded.bytes[encoded.bytes.size() - 3]) << 16 |
                          uint32_t(encoded.bytes[encoded.bytes.size() - 2]) << 8 | encoded.bytes.back();
    EXPECT_EQ(last, SFrameHeader::Terminator(params, 1).Pack());
    // The end in the layout is the index of the terminator word, not the count of words: an output
    // of four words has 16 bytes and an end of 3.
    EXPECT_EQ(encoded.layout.m_end * 4 + 4, int32_t(encoded.bytes.size()));
}

TEST(StrokeEncoder, SegmentEndsThatNoStrokeCanHaveAreRefused)
{
    // Positions count values, so in stereo an odd loop start such as 501 falls between the two
    // values of a frame. Some rows are not looped, as the ends are checked either way.
    const struct {
        const char* name;
        int32_t channels;
        int32_t firstEnd;
        int32_t loopStart;
        int32_t end;
        bool looped;
        CSmpEncode::EException failure;
    } cases[] = {
        {"first end 10, below the minimum", 1, 10, 500, 1000, true, CSmpEncode::EXCEPTION_INVALID_LOOP},
        {"first end past the end", 1, 1200, 1000, 1000, false, CSmpEncode::EXCEPTION_INVALID_LOOP},
        {"loop start past the end", 1, 0, 1001, 1000, true, CSmpEncode::EXCEPTION_INVALID_LOOP},
        {"loop before the first end", 1, 600, 500, 1000, true, CSmpEncode::EXCEPTION_INVALID_LOOP},
        {"half a frame", 2, 0, 501, 1000, true, CSmpEncode::EXCEPTION_INVALID_LOOP},
        {"end past the values", 1, 0, 0, 1002, false, CSmpEncode::EXCEPTION_INVALID_LOOP},
        {"no channels", 0, 0, 0, 0, false, CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE},
        {"three channels", 3, 0, 0, 999, false, CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE},
    };
    for (const auto& row : cases) {
        // The stroke is made with a usable channel count and the header is spoiled afterwards, so
        // it is the encoder that meets the bad numbers. For three channels, 1000 / 3 = 333 frames
        // give the 999 values named as the end.
        auto source = Stroke(SIGNAL_SINE, 1000 / std::max(row.channels, 1), std::max(row.channels, 1));
        SSmpHeader header = source->GetHeader();
        header.channels = row.channels;
        header.firstEnd = row.firstEnd;
        header.loopStart = row.loopStart;
        header.end = row.end;
        source->SetHeader(header);
        const SEncoded encoded = Encode(SCodecParams::SetA(), *source, row.looped);
        EXPECT_EQ(encoded.failure, row.failure) << row.name;
    }

    // A first end that is the loop segment's start, or long enough, is fine.
    const auto source = Looped(SIGNAL_SINE, 1000, 500);
    SSmpHeader header = source->GetHeader();
    header.firstEnd = 64;
    source->SetHeader(header);
    // A first end of 64 with the loop at 500 passes, where 10 was refused above.
    EXPECT_FALSE(Encode(SCodecParams::SetA(), *source, true).failure);
}

TEST(StrokeEncoder, AShortLoopStartsFiveFramesLaterAndRepeatsToTheMinimum)
{
    // A 10-value loop from 990: the loop segment runs from 995 and grows by whole loops
    // until it reaches 64 values.
    const auto source = Looped(SIGNAL_SINE, 1000, 990);
    const SEncoded encoded = Encode(SCodecParams::SetA(), *source, true);
    ASSERT_FALSE(encoded.failure);
    // The loop segment starts at 990 + 5 = 995. Whole loops of 10 first reach the minimum of 64 at
    // 70 values, so it ends at 995 + 70 = 1065. Ending on any other multiple would break the
    // period. The first segment is empty.
    EXPECT_EQ(encoded.segEnd, (std::array<int64_t, 3>{0, 995, 1065}));
    const auto loop = std::find_if(encoded.frames.begin(), encoded.frames.end(),
                                   [](const SFramePlan& frame) { return frame.loopMark; });
    ASSERT_NE(loop, encoded.frames.end());
    // The frame that opens the loop must also be a restart, and the count below makes sure that no
    // other frame carries the mark.
    EXPECT_TRUE(loop->restart);
    EXPECT_EQ(std::count_if(encoded.frames.begin(), encoded.frames.end(),
                            [](const SFramePlan& frame) { return frame.loopMark; }),
              1);

    // Stereo counts values, so the offset is five frames of two values.
    const auto stereo = Looped(SIGNAL_SINE, 1000, 500, 2);
    EXPECT_EQ(Encode(SCodecParams::SetA(), *stereo, true).segEnd[1], 1010);
}

TEST(StrokeEncoder, TheLoopSegmentIsAlignedInEveryAligningSet)
{
    const struct {
        const char* name;
        const SCodecParams* params;
        ESignal signal;
        int32_t channels;
    } cases[] = {
        {"A sine", &SCodecParams::SetA(), SIGNAL_SINE, 1},   {"A noise", &SCodecParams::SetA(), SIGNAL_NOISE, 1},
        {"B stereo sine", &SCodecParams::SetB(), SIGNAL_SINE, 2}, {"B noise", &SCodecParams::SetB(), SIGNAL_NOISE, 1},
        {"C sine, 127 words", &SCodecParams::SetC(), SIGNAL_SINE, 1},
        {"C stereo noise", &SCodecParams::SetC(), SIGNAL_NOISE, 2},
    };
    for (const auto& row : cases) {
        // The starts leave loops of 4000, 2000 and 100 frames, so both long segments with many
        // frames to adjust and a short one with few are covered.
        for (int32_t loopStart : {1000, 3000, 4900}) {
            const auto source = Looped(row.signal, 5000, loopStart, row.channels);
            CProgress progress;
            const SVerifyResult result = VerifyStroke(*row.params, kJobOptions, *source, true, progress);
            EXPECT_TRUE(result.equal) << row.name << ": " << result.Describe();
            EXPECT_TRUE(result.layoutMatches) << row.name;
            // Both positions are in words, so their difference is the coded length of the loop. It
            // has to be a whole multiple of the set's alignment.
            EXPECT_EQ((result.layout.m_end - result.layout.m_loopStart) % row.params->alignWords, 0)
                << row.name << " loop " << loopStart;
        }
    }
}

TEST(StrokeEncoder, ALoopThatCannotBeAlignedIsRepeated)
{
    // Two blocks of full-width noise: frames that can be neither split nor widened.
    const auto source = Looped(SIGNAL_NOISE, 2000, 1936);
    const SEncoded encoded = Encode(SCodecParams::SetA(), *source, true);
    ASSERT_FALSE(encoded.failure);
    // With nothing to split or widen, the words still missing can only come from coding the loop
    // again, which lengthens the segment.
    EXPECT_GT(encoded.loopRepeat, 0);
    EXPECT_EQ(encoded.segWords[2] % 32, 0);
}

TEST(StrokeEncoder, WidthFourteenIsWrittenAndFifteenIsBandwidthTooLow)
{
    // Set D checks no ratio that fifteen bits would fail, so the writer's limit decides.
    const SEncodeOptions unscaled{.targetBits = 16, .scaleMode = 1};
    // The two widths sit on either side of the limit: 14 bits is the widest frame that can be
    // written.
    for (int32_t bits : {14, 15}) {
        const auto source = Stroke(SIGNAL_NOISE, 3000, 1, bits);
        const SEncoded encoded = Encode(SCodecParams::SetD(), *source, false, unscaled);
        if (bits == 14)
            EXPECT_FALSE(encoded.failure);
        else
            EXPECT_EQ(encoded.failure, CSmpEncode::EXCEPTION_BANDWIDTH_TOO_LOW);
    }
    // With fixedWidth16 set, even a 14-bit sine, which would fit in narrower frames, goes over
    // that limit.
    const SEncodeOptions fixed16{.targetBits = 14, .fixedWidth16 = true, .scaleMode = 2};
    EXPECT_EQ(Encode(SCodecParams::SetA(), *Stroke(SIGNAL_SINE, 500), false, fixed16).failure,
              CSmpEncode::EXCEPTION_BANDWIDTH_TOO_LOW);
}

TEST(StrokeEncoder, ResolutionIsLoweredUntilTheBandwidthSuffices)
{
    // Fifteen-bit noise in a sixteen-bit source, coded at up to 16 bits: too wide for set
    // A until the resolution drops to 15, which shifts the values right by one.
    auto source = Stroke(SIGNAL_NOISE, 4000, 1, 15);
    SSmpHeader header = source->GetHeader();
    // Only the header changes; the values keep the range of 15 bits. The shift is counted from the
    // bits the header claims, so a resolution of 15 against 16 gives the -1 checked below.
    header.bits = 16;
    source->SetHeader(header);
    const SEncodeOptions options{.targetBits = 16, .scaleMode = 0};
    CProgress progress;
    const SVerifyResult result = VerifyStroke(SCodecParams::SetA(), options, *source, false, progress);
    EXPECT_TRUE(result.equal) << result.Describe();
    EXPECT_EQ(result.layout.m_shift, -1);
}

TEST(StrokeEncoder, ValuesTooWideAtEveryResolutionFail)
{
    const struct {
        const char* name;
        int32_t headerBits;
        SEncodeOptions options;
    } cases[] = {
        // Unscaled: lowering the resolution changes nothing, down to 12 bits.
        {"unscaled sixteen-bit noise", 16, {.targetBits = 14, .scaleMode = 1}},
        // A source that claims 12 bits cannot be lowered below the target of 14 at all.
        {"source coarser than the target", 12, {.targetBits = 14, .scaleMode = 0}},
    };
    for (const auto& row : cases) {
        auto source = Stroke(SIGNAL_NOISE, 3000, 1, 16);
        SSmpHeader header = source->GetHeader();
        // Overrides the claimed bits after the 16-bit noise was made, so the second row has values
        // far wider than its header says.
        header.bits = row.headerBits;
        source->SetHeader(header);
        EXPECT_EQ(Encode(SCodecParams::SetA(), *source, false, row.options).failure,
                  CSmpEncode::EXCEPTION_BANDWIDTH_TOO_LOW)
            << row.name;
    }
}

TEST(StrokeEncoder, CancelStopsTheStrokeAtEveryStage)
{
    const auto source = Stroke(SIGNAL_SINE, 200000);
    for (double cancelAt : {0.0, 25.0, 75.0}) {
        CRecordingProgress progress(cancelAt);
        EXPECT_EQ(Encode(SCodecParams::SetA(), *source, false, kJobOptions, &progress).failure,
                  CSmpEncode::EXCEPTION_CANCELLED)
            << cancelAt;
    }
    CRecordingProgress progress;
    // Cancelled before the encode begins, so the stop must not depend on a progress report having
    // been made first.
    progress.Cancel();
    EXPECT_EQ(Encode(SCodecParams::SetA(), *source, false, kJobOptions, &progress).failure,
              CSmpEncode::EXCEPTION_CANCELLED);
}

TEST(StrokeEncoder, ReportsProgressStatisticsAndSegmentLines)
{
    const auto source = Looped(SIGNAL_SINE, 30000, 20000);
    CRecordingProgress progress;
    const SEncoded encoded = Encode(SCodecParams::SetA(), *source, true, kJobOptions, &progress);
    ASSERT_FALSE(encoded.failure);
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_EQ(progress.percents.front(), 0.0);
    EXPECT_EQ(progress.percents.back(), 100.0);
    // A pass that had to be planned again starts over at 0; the last one only climbs.
    const auto lastStart = std::find(progress.percents.rbegin(), progress.percents.rend(), 0.0).base();
    // The search from the back finds the last 0, and base() of that reverse iterator points just
    // behind it, so the range holds only the reports after the final start.
    EXPECT_TRUE(std::is_sorted(lastStart, progress.percents.end()));
    // Input is counted at the 14 target bits per value, not at the size in memory: 30000 * 14 / 8
    // = 52500 bytes.
    EXPECT_EQ(progress.GetInputBytes(), 30000 * 14 / 8);
    EXPECT_EQ(progress.GetOutputBytes(), int32_t(encoded.bytes.size()));

    ASSERT_GE(progress.logs.size(), 12u); // four lines for each segment checked
    // A segment checked again after an expansion logs its four lines again, so the total may
    // exceed twelve but stays a multiple of four.
    EXPECT_EQ(progress.logs.size() % 4, 0u);
    EXPECT_EQ(progress.logs[0], "[7] Segment 0 " + std::string(42, '=') + "\n");
    EXPECT_TRUE(progress.logs[1].starts_with("[7] CodedRatio (Optimal) "));
    EXPECT_TRUE(progress.logs[2].starts_with("[7] CodedRatio (True) "));
    EXPECT_TRUE(progress.logs[3].starts_with("[7] Expand Analyze -> "));
    EXPECT_TRUE(progress.logs[3].ends_with("\n"));
}

TEST(StrokeEncoder, EncodesWithDifferentOptionsAtTheSameTime)
{
    // Target bits and scale mode belong to each encode: two at once give what each gives
    // alone.
    auto source = Stroke(SIGNAL_NOISE, 20000, 2, 16);
    const SEncodeOptions fine{.targetBits = 14, .scaleMode = 2};
    const SEncodeOptions coarse{.targetBits = 12, .scaleMode = 0};
    const SEncoded fineAlone = Encode(SCodecParams::SetB(), *source, false, fine);
    const SEncoded coarseAlone = Encode(SCodecParams::SetB(), *source, false, coarse);
    // Fatal, because if both option sets gave the same bytes, the comparison below could not show
    // one encode picking up the other's options.
    ASSERT_NE(fineAlone.bytes, coarseAlone.bytes);

    SEncoded fineTogether;
    SEncoded coarseTogether;
    // Each thread writes a result of its own and shares only the source, which it reads through a
    // const reference. The results are compared after both joins.
    std::thread first([&] { fineTogether = Encode(SCodecParams::SetB(), *source, false, fine); });
    std::thread second([&] { coarseTogether = Encode(SCodecParams::SetB(), *source, false, coarse); });
    first.join();
    second.join();
    EXPECT_EQ(fineTogether.bytes, fineAlone.bytes);
    EXPECT_EQ(coarseTogether.bytes, coarseAlone.bytes);
}

TEST(SegmentExpansion, SplitsThenWidensThenGivesUp)
{
    const SCodecParams& params = SCodecParams::SetA();
    auto planWith = [&](std::vector<SFramePlan> loopFrames) {
        SStrokePlan plan(params, 1);
        plan.frames.assign(loopFrames.begin(), loopFrames.end());
        // All three segments start at frame 0, which leaves the first two empty and puts every
        // frame into segment 2, the one the calls below work on.
        plan.firstFrame = {0, 0, 0};
        return plan;
    };
    // Describes a mono frame in 32-bit words. A block is 32 values, so each block takes as many
    // words as the frame is wide, plus one header word per frame.
    auto frame = [](bool restart, int32_t width, int32_t count, int32_t firstBlock) {
        SFramePlan f;
        f.wordBits = 32;
        f.restart = restart;
        f.width = width;
        f.count = count;
        f.channels = 1;
        f.firstBlock = firstBlock;
        return f;
    };

    // A frame of six blocks at width 4 splits, one header word per split: the first split
    // takes half its blocks, the second half of those.
    SStrokePlan split = planWith({frame(true, 4, 32, 0), frame(false, 4, 192, 1)});
    CProgress progress;
    // The first frame takes 4 + 1 words and the second 6 * 4 + 1 = 25, together 30. The next
    // multiple of 32 is two words away, which is the count the check leaves in expand.
    ASSERT_EQ(CheckSegment(split, 2, 0, progress), SEGMENT_MISALIGNED);
    ASSERT_EQ(split.expand[2], 2);
    EXPECT_TRUE(ExpandSegment(split, 2));
    std::vector<int32_t> counts;
    std::vector<int32_t> firstBlocks;
    for (const SFramePlan& f : split.frames) {
        counts.push_back(f.count);
        firstBlocks.push_back(f.firstBlock);
    }
    // The six blocks split into three and three, and the first three into one and two. In words
    // that makes 5 + 5 + 9 + 13 = 32, with each frame's first block following on from the one
    // before.
    EXPECT_EQ(counts, (std::vector<int32_t>{32, 32, 64, 96}));
    EXPECT_EQ(firstBlocks, (std::vector<int32_t>{0, 1, 2, 4}));
    EXPECT_EQ(split.segWords[2], 32);

    // Single-block frames cannot split; they widen by a word per block each.
    SStrokePlan widen = planWith({frame(true, 4, 32, 0), frame(false, 4, 32, 1), frame(false, 5, 32, 2)});
    ASSERT_EQ(CheckSegment(widen, 2, 0, progress), SEGMENT_MISALIGNED);
    // Replaces the 16 words the check asked for, since 5 + 5 + 6 = 16 words are in use, with a
    // need small enough for widening alone to meet.
    widen.expand[2] = 3;
    EXPECT_TRUE(ExpandSegment(widen, 2));
    // Only the sum is checked, so the test does not fix which of the two frames gets the extra
    // bits.
    EXPECT_EQ(widen.frames[1].width + widen.frames[2].width, 4 + 5 + 3);

    // Restart frames neither split nor widen; no frame is widened past 14 bits.
    SStrokePlan stuck = planWith({frame(true, 4, 32, 0), frame(false, 14, 32, 1)});
    stuck.expand[2] = 5;
    EXPECT_FALSE(ExpandSegment(stuck, 2));
    // A failed expansion leaves the need at 5, as no word was gained.
    EXPECT_EQ(stuck.expand[2], 5);
    EXPECT_EQ(stuck.frames[1].width, 14);
}

namespace {

// Stretches of silence (frames that merge up to the longest run), a tone and noise in turn,
// so that pieces of the stroke begin inside long merged frames as well as among short ones.
std::unique_ptr<CSmpStreamMemory> MixedStroke(int32_t channels, bool looped)
{
    auto stream = std::make_unique<CSmpStreamMemory>();
    // The fixed seed gives the same noise at every run, so a mismatch between plans can be
    // reproduced.
    std::mt19937 random(3);
    std::uniform_int_distribution<int32_t> noise(-3000, 3000);
    const int32_t frames = 120000;
    for (int32_t frame = 0; frame < frames; ++frame) {
        // The kind changes every 9000 frames: silence from 0, the tone from 9000, noise from
        // 18000, then silence again from 27000.
        const int32_t part = frame / 9000 % 3;
        for (int32_t channel = 0; channel < channels; ++channel) {
            int32_t value = 0;
            if (part == 1)
                value = int32_t(std::lround(6000.0 * std::sin(frame * 0.01 * (1 + channel))));
            else if (part == 2)
                value = noise(random);
            stream->Push(value);
        }
    }
    SSmpHeader header;
    header.rate = 44100;
    header.channels = channels;
    header.bits = 14;
    header.end = frames * channels;
    // Header positions count values, hence the factor. The loop starts at frame 70000, inside a
    // tone, and the first segment ends at 20000, inside noise; the first end has to come before
    // the loop start or the ends would be refused. Without a loop the start is set to the end.
    header.loopStart = looped ? 70000 * channels : header.end;
    header.firstEnd = looped ? 20000 * channels : 0;
    // The largest 14-bit value, above the 6000 that the tone can reach.
    header.level = header.peak = 8191;
    stream->SetHeader(header);
    return stream;
}

// Runs only the planning, without writing any words. The segment ends are put into the plan before
// PlanFrames gets it, the order needed for frames to be cut at them. Reader and progress are new
// at each call, so no state carries over from one piece count to the next.
SStrokePlan Planned(const SCodecParams& params, const CSmpStream& source, bool looped, const SEncodeOptions& options,
                    int32_t pieces)
{
    SStrokePlan plan(params, source.GetHeader().channels);
    ComputeSegmentEnds(plan, source.GetHeader(), looped);
    CStrokeReader reader(source, options.targetBits, options.scaleMode);
    CProgress progress;
    PlanFrames(plan, reader, options, progress, pieces);
    return plan;
}

} // namespace

// The frames a stroke is cut into are chosen by several threads at once, each guessing how
// its part begins until it agrees with the part before: the plan must be the one of a single
// thread whatever the count, also where the parts begin inside frames merged up to the
// longest run, or where every block starts a frame of its own.
TEST(FramePlanner, ThePlanIsTheSameWhateverThePieceCount)
{
    // Same options but for order0Only, which gives the planner a case with a narrower choice for
    // each frame.
    SEncodeOptions order0 = kJobOptions;
    order0.order0Only = true;
    const struct {
        const char* name;
        const SCodecParams* params;
        int32_t channels;
        bool looped;
        SEncodeOptions options;
    } cases[] = {
        {"A mono", &SCodecParams::SetA(), 1, false, kJobOptions},
        {"A mono looped", &SCodecParams::SetA(), 1, true, kJobOptions},
        {"B stereo looped", &SCodecParams::SetB(), 2, true, kJobOptions},
        {"C stereo, order 0 only", &SCodecParams::SetC(), 2, false, order0},
    };
    for (const auto& c : cases) {
        const auto source = MixedStroke(c.channels, c.looped);
        // The plan made in one piece is the reference for the others.
        const SStrokePlan alone = Planned(*c.params, *source, c.looped, c.options, 1);
        for (const int32_t pieces : {2, 3, 7}) {
            const SStrokePlan split = Planned(*c.params, *source, c.looped, c.options, pieces);
            // Compared as a plain condition, so a failure prints the two frame counts instead of
            // every frame of both plans.
            EXPECT_TRUE(split.frames == alone.frames) << c.name << ", " << pieces << " pieces: " << split.frames.size()
                                                      << " frames, " << alone.frames.size() << " alone";
            EXPECT_EQ(split.firstFrame, alone.firstFrame) << c.name << ", " << pieces << " pieces";
            // The counter is compared too: equal frames alone would not show that it was carried
            // correctly across the joins between pieces.
            EXPECT_EQ(split.blockCounter, alone.blockCounter) << c.name << ", " << pieces << " pieces";
        }
    }
}

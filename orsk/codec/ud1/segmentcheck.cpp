/*
 * Measures a planned segment and pads it to the word alignment. CheckSegment counts the words of
 * the segment's frames and leaves the total in segWords and the shortfall in expand; ExpandSegment
 * uses up that shortfall by changing the frames themselves, so it needs a CheckSegment of the same
 * plan before it. Both judge a frame by the same ratio of values to words, which keeps the
 * expansion from undoing what the check accepted.
 */
#include "orsk/codec/ud1/segmentcheck.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/ud1/residualwords.h"
#include "orsk/codec/ud1/strokeplan.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int32_t kSplitPasses = 10;

double Ratio(int32_t count, int32_t words)
{
    // The extra word is the frame's header: 90 values in 8 residual words give a ratio of 10.
    return double(count) / double(words + 1);
}

double PerValue(int64_t bytes, int64_t values)
{
    // Relative to two bytes per value, so 1.0 means no gain over plain 16-bit samples; a segment
    // without values gives 0 instead of dividing by zero.
    return values > 0 ? double(bytes) / double(2 * values) : 0.0;
}

// One line of the log, formatted as printf does; a line is short, and longer ones are cut.
template <typename... TArgs>
std::string LogLine(const char* format, TArgs... args)
{
    char line[160];
    const int length = std::snprintf(line, sizeof line, format, args...);
    // snprintf returns the length the full text would have had, or a negative value on an error. A
    // text of 200 characters is thus cut to the 159 that fit, and an error gives an empty line.
    return std::string(line, size_t(std::clamp(length, 0, int(sizeof line) - 1)));
}

} // namespace

ESegmentCheck CheckSegment(SStrokePlan& plan, int32_t s, int32_t strokeId, CProgress& progress)
{
    const SCodecParams& params = plan.params;
    const double minRatio = params.MinRatio(plan.channels);
    bool ratioTooLow = false;
    int64_t dataWords = 0;
    int64_t headers = 0;
    int64_t values = 0;
    CFrameStats stats;
    for (int32_t i = plan.firstFrame[s]; i < plan.EndFrame(s); ++i) {
        const SFramePlan& frame = plan.frames[i];
        const int32_t words = frame.Words();
        const double ratio = Ratio(frame.count, words);
        stats.Add(ratio, frame.order, frame.width);
        ratioTooLow = ratioTooLow || minRatio > ratio;
        dataWords += words;
        ++headers;
        values += frame.count;
    }
    progress.AddFrameStats(stats);
    plan.segWords[s] = dataWords + headers;
    const int32_t misalign = int32_t(plan.segWords[s] % params.alignWords);
    // With an alignment of 8 words, a total of 21 leaves 5 over and asks for 3 more; a total of 24
    // asks for none.
    plan.expand[s] = misalign != 0 ? params.alignWords - misalign : 0;

    if (progress.IsLogging()) {
        progress.Log(LogLine("[%d] Segment %d %s\n", strokeId, s, std::string(42, '=').c_str()));
        progress.Log(LogLine("[%d] CodedRatio (Optimal) %f\n", strokeId, PerValue(dataWords * params.bytesPerWord, values)));
        progress.Log(LogLine("[%d] CodedRatio (True) %f\n", strokeId,
                          PerValue((dataWords + headers) * params.bytesPerWord, values)));
        progress.Log(LogLine("[%d] Expand Analyze -> %d\n", strokeId, plan.expand[s]));
    }

    if (ratioTooLow)
        return SEGMENT_RATIO_TOO_LOW;
    return plan.expand[s] != 0 ? SEGMENT_MISALIGNED : SEGMENT_OK;
}

bool ExpandSegment(SStrokePlan& plan, int32_t s)
{
    const SCodecParams& params = plan.params;
    const double minRatio = params.MinRatio(plan.channels);
    const int32_t blockLen = plan.blockLen;
    int32_t missing = plan.expand[s];
    int32_t added = 0;

    // A pass splits a frame at most once, as both halves are stepped over; later passes can split
    // the halves again while words are still missing.
    for (int32_t pass = 0; pass < kSplitPasses && missing > 0; ++pass) {
        for (int32_t i = plan.firstFrame[s]; i < plan.EndFrame(s) && missing > 0; ++i) {
            SFramePlan& frame = plan.frames[i];
            if (frame.restart || frame.count <= blockLen)
                continue;
            // Half the frame has to stay above the minimum ratio with a header of its own, since
            // the split leaves the same width on fewer values.
            const int32_t half = frame.count / 2;
            if (!(Ratio(half, ResidualWords(frame.width, half, frame.wordBits)) > minRatio))
                continue;
            // The cut falls on a block boundary, the front taking the smaller part: 80 values in
            // blocks of 16 are 5 blocks, so the front gets 32 and the rest keeps 48.
            const int32_t split = frame.count / blockLen / 2 * blockLen;
            SFramePlan front = frame;
            front.count = split;
            frame.count -= split;
            frame.firstBlock += split / blockLen;
            // The insertion may move the vector's storage and shifts the elements behind i, so
            // frame must not be used after it; its count and first block are updated before.
            plan.frames.insert(plan.frames.begin() + i, front);
            ++i; // past the frame that keeps the rest
            // The new frame pushes the frames of the later segments back by one, so their start
            // indices must follow.
            for (int32_t later = s + 1; later < SStrokePlan::kSegments; ++later)
                ++plan.firstFrame[later];
            --missing;
            ++added;
        }
    }
    for (int32_t i = plan.firstFrame[s]; i < plan.EndFrame(s) && missing > 0; ++i) {
        SFramePlan& frame = plan.frames[i];
        if (frame.restart)
            continue;
        // A frame of standard blocks grows by one word per block and channel.
        while (frame.width < kMaxWrittenWidth) {
            const int32_t words = ResidualWords(frame.width, frame.count, frame.wordBits);
            const int32_t wider = ResidualWords(frame.width + 1, frame.count, frame.wordBits);
            // A step that would overshoot the missing words is refused, so missing never drops
            // below zero; another frame with a smaller step may still use them up.
            if (wider - words > missing || !(Ratio(frame.count, wider) > minRatio))
                break;
            ++frame.width;
            missing -= wider - words;
            added += wider - words;
        }
    }
    // The words added are kept even when some are still missing, so the total matches the changed
    // frames.
    plan.segWords[s] += added;
    plan.expand[s] = missing;
    return missing == 0;
}

} // namespace Orsk::Codec::UD1

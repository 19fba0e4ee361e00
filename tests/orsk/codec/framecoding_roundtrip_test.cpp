/*
 * Runs generated strokes through encoding and decoding and requires the values to come back equal
 * once the resolution drop is allowed for. Nested loops combine the cases; each makes a fresh
 * stroke with MakeStroke, hands it to VerifyStroke, then checks the returned layout for its shift
 * and loop alignment. A name built from the case's settings goes with every failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framecodingfixtures.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/ud1/frameverify.h"
#include "orsk/codec/ud1/predictor.h"

using namespace Orsk::Codec;

namespace {

constexpr int32_t kLowestResolution = 12;

struct SSet {
    const char* name;
    const SCodecParams* params;
};

// Lengths in frames: none, one, odd, and a block and a longest merged frame each side.
std::vector<int32_t> Lengths(const SCodecParams& params, int32_t channels)
{
    // maxRun counts the values of all channels together, so it is divided to get frames: a run of
    // 1000 values would be 500 frames of two channels.
    const int32_t run = params.maxRun / channels;
    return {0, 1, 1001, params.blockUnit - 1, params.blockUnit, params.blockUnit + 1, run - 1, run + 1};
}

} // namespace

// decode(encode(x)) is x after the resolution drop, for every parameter set, signal,
// source resolution, channel count and length, with and without a loop.
TEST(FrameCodingRoundTrip, GeneratedCorpus)
{
    const SSet sets[] = {{"A", &SCodecParams::SetA()},
                         {"B", &SCodecParams::SetB()},
                         {"C", &SCodecParams::SetC()},
                         {"D", &SCodecParams::SetD()}};
    const SEncodeOptions options{.targetBits = 14, .scaleMode = 2};
    int32_t strokes = 0;
    for (const SSet& set : sets) {
        for (ESignal signal : {SIGNAL_SINE, SIGNAL_NOISE}) {
            for (int32_t bits : {8, 12, 14, 16, 24}) {
                for (int32_t channels : {1, 2}) {
                    for (int32_t frames : Lengths(*set.params, channels)) {
                        for (bool looped : {false, true}) {
                            // The loop starts at half the length, rounded down: 1001 frames loop
                            // from 500, while 0 and 1 frames loop from 0. The counter goes up
                            // before use, so seeds start at 1 and no two strokes share one; adding
                            // a case shifts the seeds of those after it.
                            const auto source = MakeStroke({.signal = signal,
                                                            .bits = bits,
                                                            .channels = channels,
                                                            .frames = frames,
                                                            .looped = looped,
                                                            .loopStart = frames / 2,
                                                            .seed = uint32_t(++strokes)});
                            const std::string name = std::string(set.name) + (signal == SIGNAL_SINE ? " sine " : " noise ") +
                                                     std::to_string(bits) + " bits, " + std::to_string(channels) +
                                                     " ch, " + std::to_string(frames) + " frames" +
                                                     (looped ? ", looped" : "");
                            CProgress progress;
                            const UD1::SVerifyResult result = UD1::VerifyStroke(*set.params, options, *source, looped, progress);
                            // An unequal stroke ends the whole test here, while the layout checks
                            // below only record a failure and let the loops go on.
                            ASSERT_TRUE(result.equal) << name << ": " << result.Describe();
                            EXPECT_TRUE(result.layoutMatches) << name;
                            // Values that fit the lowest resolution ever tried lose nothing;
                            // wider ones may lose a bit or two to the bandwidth limit.
                            const int32_t peakBits = UD1::SignedBits(source->GetHeader().peak);
                            // The measured peak decides, not the nominal bits: a sine of one frame
                            // is sin(0) = 0 in each channel, so even at 24 bits it must keep a
                            // shift of 0.
                            if (peakBits <= kLowestResolution) {
                                EXPECT_EQ(result.layout.m_shift, 0) << name;
                            }
                            // Only sets with a nonzero third alignSegment entry promise this: the
                            // words from m_loopStart to m_end are then a multiple of alignWords.
                            if (set.params->alignSegment[2] != 0 && looped) {
                                const int32_t loopWords = result.layout.m_end - result.layout.m_loopStart;
                                EXPECT_EQ(loopWords % set.params->alignWords, 0) << name;
                            }
                        }
                    }
                }
            }
        }
    }
}

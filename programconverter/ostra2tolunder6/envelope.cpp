/*
 * Splits one combined decay/release value into separate decay and release values. The sign picks
 * the path: negative values use the table here, positive ones the callback of the source model.
 */
#include "programconverter/ostra2tolunder6/envelope.h"

#include <algorithm>

namespace programConverter::ostra2ToLunder6 {

namespace {

constexpr int kLimit = 60;
constexpr int kFullDecay = 127;
constexpr int kLongestRelease = 59;

// The decay time of each decay setting -1 to -60, on a scale where -60 is the shortest.
constexpr int kDecayTime[kLimit] = {
    -8,  -9,  -10, -11, -11, -12, -12, -13, -14, -15, -16, -17, -18, -19, -20, -21, -22, -23, -24, -25,
    -26, -27, -28, -29, -30, -31, -32, -33, -34, -35, -36, -37, -38, -39, -40, -41, -42, -43, -44, -45,
    -46, -47, -48, -49, -50, -51, -52, -53, -54, -55, -56, -57, -58, -59, -60, -60, -60, -60, -60, -60,
};

} // namespace

// The range check also keeps the index within 0 to 59. Settings -1 to -25 all reach the limit of
// 59, -26 gives 2 * -31 + 120 = 58, and -55 to -60 give 0.
int MapEnvelopeRelease(int value)
{
    if (value < -kLimit || value > -1)
        return kNoRelease;
    return std::min(2 * kDecayTime[-value - 1] + 120, kLongestRelease);
}

std::optional<SEnvelope> ConvertEnvelope(int value, int (*releaseSetting)(int))
{
    if (value == 0)
        return SEnvelope {kFullDecay, kLongestRelease, true};
    const int release = value > 0 ? releaseSetting(value) : MapEnvelopeRelease(value);
    if (release == kNoRelease)
        return std::nullopt;
    if (value > 0)
        return SEnvelope {kFullDecay, release};
    // The decay grows as the value nears 0: -60 gives 0, -30 gives 63 and -1 gives 124.
    return SEnvelope {(kLimit + value) * kFullDecay / kLimit, release};
}

} // namespace programConverter::ostra2ToLunder6

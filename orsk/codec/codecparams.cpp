/*
 * Holds the four constant parameter sets that SCodecFormat::GetParams chooses from. Each is a
 * local static, built once on first use even with several threads calling, so the returned
 * reference stays valid until the program's statics are destroyed.
 */
#include "orsk/codec/internal/codecparams.h"

namespace Orsk::Codec {

const SCodecParams& SCodecParams::SetA()
{
    // Positional values: their order has to match SCodecParams' members.
    static const SCodecParams params{2, 32, 32, 48, 32, 16352, 32, 4, 32.0 / 15.0, 32.0 / 15.0, {0, 0, 1}, 0};
    return params;
}

const SCodecParams& SCodecParams::SetB()
{
    static const SCodecParams params{2, 32, 32, 48, 32, 16352, 32, 4, 39.0 / 19.0, 78.0 / 37.0, {0, 0, 1}, 1};
    return params;
}

const SCodecParams& SCodecParams::SetC()
{
    // The older instruments align loops to 127 words, not 128.
    static const SCodecParams params{1, 24, 24, 32, 24, 16368, 127, 3, 1.6, 1.6, {0, 0, 1}, 0};
    return params;
}

const SCodecParams& SCodecParams::SetD()
{
    static const SCodecParams params{0, 32, 32, 64, 32, 16352, 1, 4, 1.0, 1.0, {0, 0, 0}, 0};
    return params;
}

} // namespace Orsk::Codec

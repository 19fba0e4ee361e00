/*
 * Chooses coding parameters by container first: the generation counts only for variants 3 and 4,
 * so an unrecognised variant gets set D whatever its generation says.
 */
#include "orsk/codec/codecformat.h"

#include "orsk/codec/internal/codecparams.h"

namespace Orsk::Codec {

const SCodecParams& SCodecFormat::GetParams() const
{
    if (IsOlderContainer())
        return SCodecParams::SetC();
    if (!IsNewerContainer())
        return SCodecParams::SetD();
    switch (generation) {
    case 1:
        return SCodecParams::SetC();
    case 2:
        return variant == 3 ? SCodecParams::SetA() : SCodecParams::SetB();
    default:
        return SCodecParams::SetD();
    }
}

} // namespace Orsk::Codec

#pragma once

namespace Orsk::Codec {

class CBinStream;
struct SCodecFormat;

// The format of the sample container in the stream, recognised from its first section
// (and, for variant 3, from its map section's version); all zero when the stream holds no
// container this codec reads. The stream's position is kept.
SCodecFormat DetectFormat(CBinStream& stream);

} // namespace Orsk::Codec

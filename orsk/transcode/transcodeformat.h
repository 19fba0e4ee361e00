#pragma once

#include "orsk/codec/codecformat.h"
#include "orsk/codec/encoderinfo.h"

namespace Orsk::Transcode {

// What files are converted to: the application recorded in every converted file, and the
// container format.
struct STranscodeFormat {
    Codec::SEncoderInfo encoderInfo;
    Codec::SCodecFormat format;
};

} // namespace Orsk::Transcode

#pragma once

#include <string>

namespace Orsk::Codec {

// The result of decoding a whole sample file.
enum EDecodeResult {
    DECODE_SUCCESS = 0,
    DECODE_FAILED = 1,
    DECODE_OPEN_FAILED = 2,
    DECODE_NOT_RECOGNIZED = 3,
    DECODE_UNSUPPORTED_TAG = 10,
    DECODE_UNSUPPORTED_VERSION = 11,
    DECODE_HEADER_FAILED = 12,
    DECODE_MAP_FAILED = 13,
    DECODE_STROKE_FAILED = 14,
    DECODE_PARAMS_FAILED = 15,
    DECODE_UNKNOWN_ERROR = 16,
};

std::string GetDecodeResultText(int result);

// The decode result of a CSmpDecode::EException code.
EDecodeResult DecodeExceptionToResult(int code);

} // namespace Orsk::Codec

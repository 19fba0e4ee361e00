#pragma once

#include <string>

namespace Orsk::Codec {

// The result of encoding a whole sample file. 6 and 8 have texts but no encode gives them.
enum EEncodeResult {
    ENCODE_SUCCESS = 0,
    ENCODE_FAILED = 1,
    ENCODE_OPEN_FAILED = 2,
    ENCODE_EXPAND_FAILED = 4,
    ENCODE_BANDWIDTH_TOO_LOW = 5,
    ENCODE_MULTIPLE_SAMPLES_IN_ZONE = 6,
    ENCODE_CANCELLED = 7,
    ENCODE_UP_TO_DATE = 8,
    ENCODE_INVALID_LOOP = 9,
};

std::string GetEncodeResultText(int result);

// The encode result of a CSmpEncode::EException code.
EEncodeResult EncodeExceptionToResult(int code);

} // namespace Orsk::Codec

/*
 * Turns a decoder's exception code into a result, and a result into English text. The two
 * numberings overlap with different meanings: 3 is an unsupported tag as an exception code but an
 * unrecognised format as a result. An exception code therefore has to go through
 * DecodeExceptionToResult before its text is looked up.
 */
#include "orsk/codec/decoderesult.h"

#include <string>

namespace Orsk::Codec {

std::string GetDecodeResultText(int result)
{
    switch (result) {
    case DECODE_SUCCESS:
        return "Success";
    case DECODE_FAILED:
        return "Decode failed";
    case DECODE_OPEN_FAILED:
        return "Unable to open input file";
    case DECODE_NOT_RECOGNIZED:
        return "File format not recognized";
    case DECODE_UNSUPPORTED_TAG:
        return "Unsupported instrument tag";
    case DECODE_UNSUPPORTED_VERSION:
        return "Unsupported instrument version";
    case DECODE_HEADER_FAILED:
        return "Decode of hdr failed";
    case DECODE_MAP_FAILED:
        return "Decode of map failed";
    case DECODE_STROKE_FAILED:
        return "Decode of stroke failed";
    case DECODE_PARAMS_FAILED:
        return "Decode of param set failed";
    // DECODE_UNKNOWN_ERROR has no case of its own and gets its text here, like numbers outside the
    // enum.
    default:
        return "Decode failed due to unknown error";
    }
}

EDecodeResult DecodeExceptionToResult(int code)
{
    if (code == 3)
        return DECODE_UNSUPPORTED_TAG;
    if (code == 4)
        return DECODE_UNSUPPORTED_VERSION;
    if (code >= 5 && code <= 7)
        return DECODE_HEADER_FAILED;
    if (code >= 8 && code <= 10)
        return DECODE_MAP_FAILED;
    if (code == 11 || code == 13 || code == 14)
        return DECODE_STROKE_FAILED;
    if (code >= 15 && code <= 18)
        return DECODE_PARAMS_FAILED;
    // Reached by codes below 3, above 18, and 12.
    return DECODE_UNKNOWN_ERROR;
}

} // namespace Orsk::Codec

/*
 * Turns an encoder's exception code into a result, and a result into English text. The numberings
 * differ: 1 is too low a bandwidth as an exception code but a general failure as a result, so an
 * exception code has to be converted before its text is looked up.
 */
#include "orsk/codec/encoderesult.h"

#include <string>

namespace Orsk::Codec {

std::string GetEncodeResultText(int result)
{
    switch (result) {
    case ENCODE_SUCCESS:
        return "Encoding succeeded";
    case ENCODE_FAILED:
        return "Encoding failed";
    case ENCODE_OPEN_FAILED:
        return "Encoding failed: Unable to open file";
    case ENCODE_EXPAND_FAILED:
        return "Encoding failed to expand";
    case ENCODE_BANDWIDTH_TOO_LOW:
        return "Encoding failed: Bandwidth too low";
    case ENCODE_MULTIPLE_SAMPLES_IN_ZONE:
        return "Encoding failed: Multiple samples in zone";
    case ENCODE_CANCELLED:
        return "Encoding cancelled by user";
    case ENCODE_UP_TO_DATE:
        return "Encoding failed: File is up to date";
    case ENCODE_INVALID_LOOP:
        return "Encoding failed: Invalid loop settings";
    // Taken by numbers without a case, such as 3, which the enum skips.
    default:
        return "Unknown encoding failure";
    }
}

EEncodeResult EncodeExceptionToResult(int code)
{
    switch (code) {
    case 0:
        return ENCODE_EXPAND_FAILED;
    case 1:
        return ENCODE_BANDWIDTH_TOO_LOW;
    case 2:
        return ENCODE_CANCELLED;
    case 3:
    case 4:
        // Codes 3 and 4 end in one result, so its text cannot tell them apart.
        return ENCODE_INVALID_LOOP;
    default:
        return ENCODE_FAILED;
    }
}

} // namespace Orsk::Codec

/*
 * Picks the codec for a container format and works out the version number for its output. Both
 * factories test the format in the same way, so a decoder and an encoder made for one format
 * belong to the same family, and an unrecognised format still gets an object, not a null pointer.
 */
#include "orsk/codec/codecfactory.h"

#include "orsk/codec/codecformat.h"
#include "orsk/codec/ud1/decode.h"
#include "orsk/codec/ud1/encode.h"
#include "orsk/codec/void/decode.h"
#include "orsk/codec/void/encode.h"

namespace Orsk::Codec {

std::unique_ptr<CSmpDecode> CreateDecoder(const SCodecFormat& format, const std::string& baseName)
{
    if (format.IsOlderContainer() || format.IsNewerContainer())
        return std::make_unique<UD1::CDecode>(baseName);
    return std::make_unique<Void::CDecode>();
}

std::unique_ptr<CSmpEncode> CreateEncoder(const SCodecFormat& format, const SEncodeOptions& options,
                                          CProgress& progress)
{
    if (format.IsOlderContainer() || format.IsNewerContainer())
        return std::make_unique<UD1::CEncode>(format, options, progress);
    return std::make_unique<Void::CEncode>();
}

int32_t ToBinVersion(const SCodecFormat& format, int32_t version)
{
    switch (format.variant) {
    case 1:
        return 8;
    case 2:
        // The base is 100 times the variant, so version 5 gives 205 here and 305 for variant 3.
        return 200 + version;
    case 3:
        return 300 + version;
    case 4:
        return 400 + version;
    default:
        return 0;
    }
}

} // namespace Orsk::Codec

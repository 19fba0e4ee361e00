#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orsk::Codec {

class CProgress;
class CSmpDecode;
class CSmpEncode;
struct SCodecFormat;
struct SEncodeOptions;

// The codec of a container format: the sample codec for variants 1 to 4, a codec that
// does nothing for any other variant. The caller owns what it receives. The base name (UTF-8)
// is the file's name, from which the older containers take their names.
std::unique_ptr<CSmpDecode> CreateDecoder(const SCodecFormat& format, const std::string& baseName);
// The progress object must outlive the encoder.
std::unique_ptr<CSmpEncode> CreateEncoder(const SCodecFormat& format, const SEncodeOptions& options,
                                          CProgress& progress);

// The MBIN version of a file encoded in the format, from the sample file's own version.
int32_t ToBinVersion(const SCodecFormat& format, int32_t version);

} // namespace Orsk::Codec

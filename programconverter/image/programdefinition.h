#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "programconverter/image/binheader.h"

namespace programConverter {

class CProgramImage;

// Identifies a program format; stored in data bytes 2 and 3 as model * 100 + version,
// big-endian.
struct SFormatWord {
    uint16_t model = 0;
    uint16_t version = 0;

    uint16_t Number() const { return uint16_t(model * 100 + version); }
    bool operator==(const SFormatWord&) const = default;
};

// One program format: the recipe from which a program image is built and the texts by
// which the converter's messages name its buffers and parameters.
struct SProgramDefinition {
    // 1: fields marked signed are read without sign extension.
    int32_t readSignedAsUnsigned = 0;
    // The container header of a new program of this format.
    SBINHeader header;
    SFormatWord formatWord;
    // Any index, negative ones included, has a text ("Unknown_Buffer", "Unknown_Parameter").
    std::function<std::string(int)> bufferName;
    std::function<std::string(int)> paramName;
    // Sets every descriptor of the format in the image's tables, and nothing else.
    std::function<void(CProgramImage&)> buildLayout;
};

} // namespace programConverter

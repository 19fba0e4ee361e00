#pragma once

// What the probes behind the independent checks of converted programs share.
#include <cstdio>
#include <random>
#include <string>

#include "programconverter/image/programimage.h"

namespace Sorvel::Test {

// Prints every descriptor of the definition's layout, one a line:
// buffer param bufferName paramName offset bits signed bias min max default
inline void DumpLayout(const programConverter::SProgramDefinition& definition)
{
    programConverter::CProgramImage image(definition);
    for (int buffer = 0; buffer < int(image.GetBufferCount()); ++buffer) {
        const programConverter::CBufferLayout& table = image.GetBufferLayout(buffer);
        for (int param = 0; param < int(table.size()); ++param) {
            const programConverter::SParamDescriptor& d = table[size_t(param)];
            if (d.IsPresent())
                std::printf("%d %d %s %s %d %d %d %d %d %d %d\n", buffer, param, definition.bufferName(buffer).c_str(),
                            definition.paramName(param).c_str(), d.bitOffset, d.bitCount, d.isSigned, d.bias,
                            d.minValue, d.maxValue, d.defaultValue);
        }
    }
}

// A program of the definition with every field anywhere in its range.
inline programConverter::CProgramImage RandomProgram(const programConverter::SProgramDefinition& definition,
                                                     unsigned seed)
{
    std::mt19937 random(seed);
    programConverter::CProgramImage image(definition);
    for (int buffer = 0; buffer < int(image.GetBufferCount()); ++buffer) {
        const programConverter::CBufferLayout table = image.GetBufferLayout(buffer);
        for (int param = 0; param < int(table.size()); ++param)
            if (table[size_t(param)].IsPresent())
                image.SetParam(buffer, param,
                               std::uniform_int_distribution<int>(table[size_t(param)].minValue,
                                                                  table[size_t(param)].maxValue)(random));
    }
    return image;
}

inline void SetPlace(programConverter::CProgramImage& image, uint16_t bank, uint16_t location, int32_t category = -1)
{
    programConverter::SBINHeader header = image.GetHeader();
    header.bank = bank;
    header.location = location;
    header.category = category;
    image.SetHeader(header);
}

} // namespace Sorvel::Test

#pragma once

#include <initializer_list>

#include "programconverter/definitions/ostra2.h"
#include "programconverter/ostra2tolunder6/lunder6converter.h"

namespace programConverter::ostra2ToLunder6 {

using EBuffer = lunder6::EBuffer;
using EParam = lunder6::EParam;

// What the four Ostra 2 to Lunder 6 section converters share. The two formats have the same
// buffers; nearly every parameter keeps its name, though not its index.
class CBaseConverter : public CLunder6Converter<ostra2::EBuffer, ostra2::EParam> {
public:
    CBaseConverter(SReportEntry& report, bool inBundle, CProgramImage& target, const CProgramImage& source);

protected:
    using SourceParam = ostra2::EParam;

    // A parameter of both formats.
    struct SSame {
        EParam target;
        SourceParam source;
    };

    // Copies each parameter from the current source buffer to the current target buffer.
    void CopySame(std::initializer_list<SSame> params);
    // Selects the buffer of that name in both programs.
    void SelectBuffer(EBuffer buffer) { SelectBuffers(buffer, buffer); }
};

// Both formats' index of the named parameter.
#define OSTRA2_SAME(name) CBaseConverter::SSame {EParam::name, SourceParam::name}

} // namespace programConverter::ostra2ToLunder6

#pragma once

#include "programconverter/brallo4/brallo4baseconverter.h"

namespace programConverter::brallo4 {

// The program-wide settings: transposition, clock, split points, rotary speaker, pitch
// sticks, and which layers and sections of the organ, piano and synth are on.
class CBrallo4MultiConverter : public CBrallo4BaseConverter {
public:
    using CBrallo4BaseConverter::CBrallo4BaseConverter;

    void Convert() override;
};

} // namespace programConverter::brallo4

#pragma once

#include "programconverter/brallo4/brallo4baseconverter.h"

namespace programConverter::brallo4 {

// The external MIDI panels as the MIDI settings of synth layers A and B.
class CBrallo4ExternConverter : public CBrallo4BaseConverter {
public:
    using CBrallo4BaseConverter::CBrallo4BaseConverter;

    void Convert() override;
};

} // namespace programConverter::brallo4

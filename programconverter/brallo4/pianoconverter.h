#pragma once

#include "programconverter/brallo4/brallo4baseconverter.h"

namespace programConverter::brallo4 {

// The two piano panels as the two piano layers; the piano is identified by its name hash.
class CBrallo4PianoConverter : public CBrallo4BaseConverter {
public:
    using CBrallo4BaseConverter::CBrallo4BaseConverter;

    void Convert() override;
};

} // namespace programConverter::brallo4

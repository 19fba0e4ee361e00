#pragma once

#include "programconverter/brallo4/brallo4baseconverter.h"

namespace programConverter::brallo4 {

// The two organ panels as the two organ layers: the focused preset's drawbars, vibrato and
// percussion, the organ model and the vibrato type that model uses.
class CBrallo4OrganConverter : public CBrallo4BaseConverter {
public:
    using CBrallo4BaseConverter::CBrallo4BaseConverter;

    void Convert() override;
};

} // namespace programConverter::brallo4

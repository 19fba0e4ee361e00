#pragma once

#include "programconverter/ostra2tolunder6/baseconverter.h"

namespace programConverter::ostra2ToLunder6 {

// The two piano layers, carried as they are; the Lunder 6 piano is always acoustic.
class CPianoConverter : public CBaseConverter {
public:
    using CBaseConverter::CBaseConverter;

    void Convert() override;
};

} // namespace programConverter::ostra2ToLunder6

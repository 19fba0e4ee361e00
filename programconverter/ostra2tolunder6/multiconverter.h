#pragma once

#include "programconverter/ostra2tolunder6/baseconverter.h"

namespace programConverter::ostra2ToLunder6 {

// The program-wide settings: split, transposition and the shared reverb. The Lunder 6 has
// one split position fewer.
class CMultiConverter : public CBaseConverter {
public:
    using CBaseConverter::CBaseConverter;

    void Convert() override;
};

} // namespace programConverter::ostra2ToLunder6

#pragma once

#include "programconverter/ostra2tolunder6/baseconverter.h"

namespace programConverter::ostra2ToLunder6 {

// The effects of the four layers, each in its own buffer on both models.
class CEffectConverter : public CBaseConverter {
public:
    using CBaseConverter::CBaseConverter;

    void Convert() override;
};

} // namespace programConverter::ostra2ToLunder6

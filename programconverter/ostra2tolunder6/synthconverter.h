#pragma once

#include "programconverter/ostra2tolunder6/baseconverter.h"

namespace programConverter::ostra2ToLunder6 {

// The two synth layers. The Ostra 2 has one envelope setting that is either a decay or a
// release; the Lunder 6 has both.
class CSynthConverter : public CBaseConverter {
public:
    using CBaseConverter::CBaseConverter;

    void Convert() override;

    // The Lunder 6 release of an Ostra 2 release setting 1 to 60; kNoRelease for any other.
    static int ReleaseSetting(int value);
};

} // namespace programConverter::ostra2ToLunder6

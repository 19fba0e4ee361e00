#pragma once

#include "programconverter/lunder5tolunder6/baseconverter.h"

namespace programConverter::lunder5ToLunder6 {

// The two synth layers: voice, vibrato, sample and the amplitude envelope, whose one
// decay-or-release setting becomes the Lunder 6's decay and release.
class CSynthConverter : public CBaseConverter {
public:
    using CBaseConverter::CBaseConverter;

    void Convert() override;

    // The Lunder 6 release of a Lunder 5 release setting 1 to 60; kNoRelease for any other.
    static int ReleaseSetting(int value);
};

} // namespace programConverter::lunder5ToLunder6

#pragma once

#include "programconverter/lunder5tolunder6/baseconverter.h"

namespace programConverter::lunder5ToLunder6 {

// The two piano layers; the keyboard zone and the timbre take the Lunder 6 values.
class CPianoConverter : public CBaseConverter {
public:
    using CBaseConverter::CBaseConverter;

    void Convert() override;
};

} // namespace programConverter::lunder5ToLunder6

#pragma once

#include "programconverter/lunder5tolunder6/baseconverter.h"

namespace programConverter::lunder5ToLunder6 {

// Which layers play, and the split. Transposition is not carried: the Lunder 6 program keeps
// its own.
class CMultiConverter : public CBaseConverter {
public:
    using CBaseConverter::CBaseConverter;

    void Convert() override;
};

} // namespace programConverter::lunder5ToLunder6

#pragma once

#include "programconverter/definitions/lunder5.h"
#include "programconverter/ostra2tolunder6/lunder6converter.h"

namespace programConverter::lunder5ToLunder6 {

using EBuffer = lunder6::EBuffer;
using EParam = lunder6::EParam;

// What the four Lunder 5 to Lunder 6 section converters share.
class CBaseConverter : public ostra2ToLunder6::CLunder6Converter<lunder5::EBuffer, lunder5::EParam> {
public:
    CBaseConverter(SReportEntry& report, bool inBundle, CProgramImage& target, const CProgramImage& source);

    // A Lunder 5 keyboard zone (0 to 3) as a Lunder 6 zone (0 to 2); fails for any other.
    static int MapKeyboardZone(int zone);

protected:
    using Source = lunder5::EBuffer;
    using SourceParam = lunder5::EParam;
};

} // namespace programConverter::lunder5ToLunder6

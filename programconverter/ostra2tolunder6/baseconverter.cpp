/*
 * Passes lists of parameter pairs one by one to Copy, which works on the buffers selected last, so
 * a converter must select them before calling CopySame.
 */
#include "programconverter/ostra2tolunder6/baseconverter.h"

namespace programConverter::ostra2ToLunder6 {

CBaseConverter::CBaseConverter(SReportEntry& report, bool inBundle, CProgramImage& target,
                               const CProgramImage& source)
    : CLunder6Converter(report, inBundle, target, source)
{
}

void CBaseConverter::CopySame(std::initializer_list<SSame> params)
{
    for (const SSame& param : params)
        Copy(param.target, param.source);
}

} // namespace programConverter::ostra2ToLunder6

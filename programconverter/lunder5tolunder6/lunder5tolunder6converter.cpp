#include "programconverter/lunder5tolunder6/lunder5tolunder6converter.h"

#include <memory>

#include "programconverter/converter/converterrun.h"
#include "programconverter/lunder5tolunder6/effectconverter.h"
#include "programconverter/lunder5tolunder6/multiconverter.h"
#include "programconverter/lunder5tolunder6/pianoconverter.h"
#include "programconverter/lunder5tolunder6/synthconverter.h"

namespace programConverter::lunder5ToLunder6 {

int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle)
{
    ostra2ToLunder6::AddLunder6Sections(report);
    SConverterStep steps[] = {
        {"global", std::make_unique<CMultiConverter>(report, inBundle, target, source)},
        {"piano", std::make_unique<CPianoConverter>(report, inBundle, target, source)},
        {"synth", std::make_unique<CSynthConverter>(report, inBundle, target, source)},
        {"effects", std::make_unique<CEffectConverter>(report, inBundle, target, source)},
    };
    const int severity = RunConverters(report, steps);
    if (severity < SReportEntry::FAILED)
        ostra2ToLunder6::StampLunder6(target, source);
    report.severity = severity;
    return severity;
}

} // namespace programConverter::lunder5ToLunder6

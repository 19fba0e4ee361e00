#include "programconverter/ostra2tolunder6/ostra2tolunder6converter.h"

#include <memory>

#include "programconverter/converter/converterrun.h"
#include "programconverter/converter/ostra2upgrade.h"
#include "programconverter/ostra2tolunder6/effectconverter.h"
#include "programconverter/ostra2tolunder6/multiconverter.h"
#include "programconverter/ostra2tolunder6/pianoconverter.h"
#include "programconverter/ostra2tolunder6/synthconverter.h"

namespace programConverter::ostra2ToLunder6 {

int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle)
{
    AddLunder6Sections(report);

    const size_t messages = CountMessages(report);
    if (!UpgradeOstra2(source, report)) {
        if (CountMessages(report) == messages)
            report.GetSection("Global").messages.push_back("Unable to read the program as an Ostra 2 program");
        report.severity = SReportEntry::NOT_CONVERTED;
        return SReportEntry::NOT_CONVERTED;
    }

    SConverterStep steps[] = {
        {"global", std::make_unique<CMultiConverter>(report, inBundle, target, source)},
        {"piano", std::make_unique<CPianoConverter>(report, inBundle, target, source)},
        {"synth", std::make_unique<CSynthConverter>(report, inBundle, target, source)},
        {"effects", std::make_unique<CEffectConverter>(report, inBundle, target, source)},
    };
    const int severity = RunConverters(report, steps);
    if (severity < SReportEntry::FAILED)
        StampLunder6(target, source);
    report.severity = severity;
    return severity;
}

} // namespace programConverter::ostra2ToLunder6

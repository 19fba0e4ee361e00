/*
 * Upgrades the source in place, then runs the four section converters on it. The upgrade has to
 * come first, because the converters read their parameters from the same image. If it fails, no
 * converter runs and the target is not stamped.
 */
#include "programconverter/ostra2tolunder6/ostra2tolunder6converter.h"

#include "programconverter/converter/converterrun.h"
#include "programconverter/converter/ostra2upgrade.h"
#include "programconverter/ostra2tolunder6/lunder6converter.h"
#include "programconverter/ostra2tolunder6/effectconverter.h"
#include "programconverter/ostra2tolunder6/multiconverter.h"
#include "programconverter/ostra2tolunder6/pianoconverter.h"
#include "programconverter/ostra2tolunder6/synthconverter.h"

namespace programConverter::ostra2ToLunder6 {

int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle)
{
    AddLunder6Sections(report);

    // Counted before the upgrade, so that the general message below is added only when the upgrade
    // gave no reason itself.
    const size_t messages = CountMessages(report);
    if (!UpgradeOstra2(source, report)) {
        if (CountMessages(report) == messages)
            report.GetSection("Global").messages.push_back("Unable to read the program as an Ostra 2 program");
        // Stored here because RunLunder6Converters, which otherwise stores the severity, is not
        // reached.
        report.severity = SReportEntry::NOT_CONVERTED;
        return SReportEntry::NOT_CONVERTED;
    }

    return RunLunder6Converters<CMultiConverter, CPianoConverter, CSynthConverter, CEffectConverter>(
        target, source, report, inBundle);
}

} // namespace programConverter::ostra2ToLunder6

/*
 * Turns a Lunder 5 program into a Lunder 6 one by handing this model's four section converters to
 * the run that the Ostra 2 conversion also uses.
 */
#include "programconverter/lunder5tolunder6/lunder5tolunder6converter.h"

#include "programconverter/lunder5tolunder6/effectconverter.h"
#include "programconverter/lunder5tolunder6/multiconverter.h"
#include "programconverter/lunder5tolunder6/pianoconverter.h"
#include "programconverter/lunder5tolunder6/synthconverter.h"
#include "programconverter/ostra2tolunder6/lunder6converter.h"

namespace programConverter::lunder5ToLunder6 {

int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle)
{
    // Must come before the run, so that the report has its sections in the fixed order, whichever
    // converter reports first.
    ostra2ToLunder6::AddLunder6Sections(report);
    return ostra2ToLunder6::RunLunder6Converters<CMultiConverter, CPianoConverter, CSynthConverter, CEffectConverter>(
        target, source, report, inBundle);
}

} // namespace programConverter::lunder5ToLunder6

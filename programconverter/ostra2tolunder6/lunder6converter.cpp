/*
 * Prepares the report before a run into a Lunder 6 program and stamps the target after one that
 * did not fail.
 */
#include "programconverter/ostra2tolunder6/lunder6converter.h"

namespace programConverter::ostra2ToLunder6 {

void AddLunder6Sections(SReportEntry& report)
{
    for (const char* section : {"Piano A", "Piano B", "Synth A", "Synth B", "Effects", "Global"})
        report.GetSection(section);
}

void StampLunder6(CProgramImage& target, const CProgramImage& source)
{
    // Starting from the constant header keeps every field but these three at its Lunder 6 value.
    SBINHeader header = lunder6::kHeader;
    header.bank = source.GetHeader().bank;
    header.location = source.GetHeader().location;
    header.category = source.GetHeader().category;
    target.SetHeader(header);
    target.SetFormatNumber(lunder6::kDefinition.formatWord.Number());
}

} // namespace programConverter::ostra2ToLunder6

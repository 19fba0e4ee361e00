#pragma once

#include "programconverter/image/programimage.h"
#include "programconverter/report/reportentry.h"

namespace programConverter::ostra2ToLunder6 {

// Converts a loaded Ostra 2 program into a Lunder 6 program built with its defaults: the
// source is upgraded in place to the current Ostra 2 format, then the four section converters
// run in order (multi, piano, synth, effect). The target gets the Lunder 6 header with the
// source's bank, location and category, and the format number 102.
//
// Returns the overall severity, also stored in the report entry: 0 or 1 (minor issues) when
// the target holds the converted program; 2 when a converter failed and 5 when the program is
// no Ostra 2 program it can upgrade, with the reason in the report. The target must not be
// written then. Nothing is thrown.
int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle);

} // namespace programConverter::ostra2ToLunder6

#pragma once

#include "programconverter/image/programimage.h"
#include "programconverter/report/reportentry.h"

namespace programConverter::lunder5ToLunder6 {

// Converts a loaded Lunder 5 program into a Lunder 6 program built with its defaults: the
// four section converters run in order (multi, piano, synth, effect). The target gets the
// Lunder 6 header with the source's bank, location and category, and the format number 102.
//
// Returns the overall severity, also stored in the report entry: 0 or 1 (minor issues) when
// the target holds the converted program, 2 when the conversion failed; the target must not
// be written then, and the report says why. Nothing is thrown.
int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle);

} // namespace programConverter::lunder5ToLunder6

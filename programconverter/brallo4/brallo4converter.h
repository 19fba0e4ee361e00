#pragma once

#include "programconverter/converter/soundidentifier.h"
#include "programconverter/image/programimage.h"
#include "programconverter/report/reportentry.h"

namespace programConverter::brallo4 {

// Converts a loaded Brallo 3 program (either layout) into a Brallo 4 program built with its
// defaults: the source is upgraded in place, then the six section converters run in order
// (multi, organ, piano, synth, extern, effects). The target gets the Brallo 4 header with the
// source's location and category and its bank, at least 6, and the format number 313.
//
// Returns the overall severity, also stored in the report entry: 0 or 1 (minor issues) when
// the target holds the converted program, 2 when the conversion failed; the target must not be
// written then, and the report says why. Nothing is thrown.
//
// inBundle: set for a program inside a bundle, whose samples are looked up in the sound
// library; pianos are looked up always. The first form asks GetSoundIdentifier().
int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle);
int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle,
                   ISoundIdentifier& sounds);

} // namespace programConverter::brallo4

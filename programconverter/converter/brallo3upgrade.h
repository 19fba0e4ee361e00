#pragma once

#include "programconverter/image/programimage.h"
#include "programconverter/report/reportentry.h"

namespace programConverter {

// Brings a loaded Brallo 3 program, in place, to the format-type-3 layout and to the
// parameter conventions of its latest version: a format-type-2 program is fixed, copied
// section by section into a new type-3 image (data word 300) and replaced by it; a type-3
// program is fixed in place and keeps its data word. Either way the container header takes
// the type-3 template's version, type code, format number, CRC and reserved bytes and keeps
// its bank, location and category. The report entry gains the sections "Organ A" to
// "Global" and the messages of the copy.
//
// False when the data holds no format word, the model is neither 2 nor 3, or a read or
// copy failed (the entry's severity is then 2 and the image holds no type-3 copy).
bool UpgradeBrallo3(CProgramImage& image, SReportEntry& report, bool inBundle);

} // namespace programConverter

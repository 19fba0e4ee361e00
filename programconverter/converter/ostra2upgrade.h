#pragma once

#include "programconverter/image/programimage.h"
#include "programconverter/report/reportentry.h"

namespace programConverter {

// Brings a loaded Ostra 2 program, in place, to the current format (type 1, version 2):
// version 0 takes its vibrato delay from the older four-step setting, versions 0 and 1 put
// their reverb amounts on the newer squared curve, and both format numbers (header and data)
// become 102. A program of the current version is only restamped. A header of version 0
// becomes a version-1 header, the only kind a program is written with.
//
// False, with the image's fields as they were, when the data holds no format word, the
// format type is not 1, the version is above 2, or a field it reads is missing (named in the
// report's "Global" section).
bool UpgradeOstra2(CProgramImage& image, SReportEntry& report);

} // namespace programConverter

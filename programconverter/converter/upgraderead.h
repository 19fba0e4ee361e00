#pragma once

#include "programconverter/image/programimage.h"
#include "programconverter/report/reportentry.h"

namespace programConverter {

// A read of an upgrade's fixes, straight from the image. A missing field ends the upgrade:
// the image's throw goes on, and the report's "Global" section names the field as the
// converters name theirs.
int ReadForUpgrade(const CProgramImage& image, int buffer, int param, SReportEntry& report);

} // namespace programConverter

#pragma once

#include "orsk/filemanager/util/soundtransfer/autodeletereport.h"

class wxWindow;

namespace Orsk::FileManager::Util {

// A report that was not opened is no silent button: the user is told where the file is, or
// that it could not be written. Nothing is shown for an opened report.
void TellUnopenedReport(wxWindow* parent, const SShownReport& report);

} // namespace Orsk::FileManager::Util

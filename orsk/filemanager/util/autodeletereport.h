#pragma once

#include <functional>

#include <wx/string.h>

#include "orsk/filemanager/format/eresult.h"

class wxOutputStream;

namespace Orsk::Prompt {
class ILauncher;
}

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Util {

class CSuggestedFileList;

// The report of the files suggested for removal: one row per file with its kind, name and
// size, and the programs and presets that use it. Every text is escaped. OK when the whole
// page was written.
Format::EResult WriteAutoDeleteReport(ICommandEx& command, const CSuggestedFileList& list, wxOutputStream& output);

// Writes the report as "Auto-Remove-Report.html" into a temporary folder that lives until
// the program exits, replacing an earlier one, and opens it. The path, or empty when the
// file could not be written (then nothing is opened).
wxString ShowAutoDeleteList(ICommandEx& command, const CSuggestedFileList& list, Prompt::ILauncher& launcher);

// Writes a page through write (true when the whole page was written) as
// "Auto-Remove-Report.html" the way ShowAutoDeleteList does, and opens it: the path, or empty.
wxString ShowAutoRemoveReport(const std::function<bool(wxOutputStream&)>& write, Prompt::ILauncher& launcher);

} // namespace Orsk::FileManager::Util

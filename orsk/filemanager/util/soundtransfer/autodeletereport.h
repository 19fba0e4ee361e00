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

// What became of a report that was to be shown.
struct SShownReport {
    enum EResult : int {
        REPORT_OPENED = 0,
        REPORT_NOT_OPENED = 1,   // written, but no application could be started for it
        REPORT_NOT_WRITTEN = 2,  // nothing was opened
    };
    EResult result = REPORT_NOT_WRITTEN;
    wxString path;  // empty when not written
};

// Writes the report as "Auto-Remove-Report.html" into a temporary folder that lives until
// the program exits, replacing an earlier one, and opens it.
SShownReport ShowAutoDeleteList(ICommandEx& command, const CSuggestedFileList& list, Prompt::ILauncher& launcher);

// Writes a page through write (true when the whole page was written) under that file name
// the way ShowAutoDeleteList does, and opens it.
SShownReport ShowAutoRemoveReport(const wxString& fileName, const std::function<bool(wxOutputStream&)>& write,
                                  Prompt::ILauncher& launcher);

} // namespace Orsk::FileManager::Util

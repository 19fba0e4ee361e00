#pragma once

#include <vector>

#include <wx/string.h>

#include "programconverter/report/reportentry.h"

namespace Orsk::Prompt {
class ILauncher;
}

namespace programConverter {

// Gives every entry the same sections, in the order they first appear over all entries,
// and drops the sections in which no program has a message.
void NormaliseReport(std::vector<SReportEntry>& entries);

// The number of programs converted with issues or not at all.
int CountProgramsWithIssues(const std::vector<SReportEntry>& entries);

// Writes the report page to path, replacing a file there. False when the file cannot be
// created or written; a partly written page is removed.
bool WriteReportStream(const std::vector<SReportEntry>& entries, const wxString& path);

// Writes "Conversion-Report.html" into a temporary folder that lasts until the program
// exits and opens it with the desktop's default application. False when it was not written.
bool WriteReport(const std::vector<SReportEntry>& entries, Orsk::Prompt::ILauncher& launcher);

} // namespace programConverter

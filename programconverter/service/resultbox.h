#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "programconverter/report/reportentry.h"

namespace Orsk::Prompt {
class ILauncher;
class IPrompt;
}

namespace programConverter {

// The boxes that tell the user how a conversion went. itemNoun names one program of the
// model ("program"); counts take the plural "s" unless they are exactly 1.

// The error box of a failed conversion ("Conversion Error"), worded by the result; a result
// without words of its own shows detail (what the layer that failed said) when there is one.
void ShowConversionError(Orsk::Prompt::IPrompt& prompt, int result, const wxString& detail);

// The outcome of single programs: a file error box for results 4 and 5, otherwise the result
// box, whose "View Log" writes and opens the report of the entries (aligned first).
// 1 when the user cancelled (and after a file error), else 0.
int ShowConversionResult(Orsk::Prompt::IPrompt& prompt, Orsk::Prompt::ILauncher& launcher,
                         const wxString& itemNoun, std::vector<SReportEntry>& entries, int result);

// The outcome of a converted bundle, whose report and counts came inside it (counts out of
// range are held to 0 and to the number converted): 0 when the user chose "View Log" (the
// report is then opened), else 1.
int ShowBundleResult(Orsk::Prompt::IPrompt& prompt, Orsk::Prompt::ILauncher& launcher,
                     const wxString& itemNoun, const wxString& reportPath, int converted,
                     int withIssues);

// "Done!" with the numbers converted with and without issues: an OK box without issues, a
// box of "View Log" (yes), "Ok" (no) and Cancel with them; withIssues counts at most every
// program converted. The answer; -1 (nothing shown) when nothing was converted.
int ShowResultBox(Orsk::Prompt::IPrompt& prompt, const wxString& itemNoun, size_t converted,
                  size_t withIssues);

} // namespace programConverter

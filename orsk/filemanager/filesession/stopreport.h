#pragma once

#include <vector>

#include <wx/string.h>

namespace Orsk::FileManager {

namespace EndCheck {
class CEndCheckResult;
}
namespace Queue {
class CEntry;
}

// The words of a run that stopped before its end: what the instrument lost, told from a
// listing made after the stop, or, where none could be made, from the run's own record with
// the steps done, the step whose outcome is not known and the steps not done. Empty when
// nothing is to tell.
class CStopReport {
public:
    static wxString Listed(const EndCheck::CEndCheckResult& losses);
    static wxString Recorded(const EndCheck::CEndCheckResult& losses, const std::vector<wxString>& done,
                             const wxString& unsure, const std::vector<wxString>& notDone);
    // What a step that changes the instrument does, in words ("moving "Grand""); empty for a
    // step that changes nothing.
    static wxString Doing(const Queue::CEntry& entry);
};

} // namespace Orsk::FileManager

#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/endcheck/difference.h"

namespace Orsk::FileManager::EndCheck {

// What the end check found: each difference between the instrument and the end the run had
// to reach, and what it could not check (a model that does not report what programs play,
// a partition not listed). A run ends "successfully" only when there is no difference and
// nothing was left unchecked; what was, the run says in its end text.
class CEndCheckResult {
public:
    void Add(const SDifference& difference) { m_differences.push_back(difference); }
    // A note is told once however often it is added.
    void AddNote(const wxString& note);

    bool IsEqual() const { return m_differences.empty(); }
    // No difference, and everything the end holds was compared.
    bool IsFullyChecked() const { return m_differences.empty() && m_notes.empty(); }
    const std::vector<SDifference>& GetDifferences() const { return m_differences; }
    const std::vector<wxString>& GetNotes() const { return m_notes; }
    // Every difference on a line of its own, then the notes: the text of the run's end box.
    wxString Text() const;

private:
    std::vector<SDifference> m_differences;
    std::vector<wxString> m_notes;
};

} // namespace Orsk::FileManager::EndCheck

#pragma once

#include <vector>

#include <wx/string.h>

namespace Orsk::FileManager {

// What a cancelled download into the instrument leaves behind, in the words the status bar
// gives the user: the files written whole, the files not written, and the file whose create
// or block had reached the instrument before the cancel and was removed again.
class CCancelSummary {
public:
    void Clear();
    void AddWritten(const wxString& name) { m_written.push_back(name); }
    void AddNotWritten(const wxString& name) { m_notWritten.push_back(name); }
    void AddRemoved(const wxString& name) { m_removed.push_back(name); }
    bool IsEmpty() const { return m_written.empty() && m_notWritten.empty() && m_removed.empty(); }

    // "Download cancelled. Written: "A". Not written: "B" (removed from the instrument), "C"."
    // Long lists name their first files and count the rest.
    wxString Text() const;

private:
    std::vector<wxString> m_written;
    std::vector<wxString> m_notWritten;
    std::vector<wxString> m_removed;
};

} // namespace Orsk::FileManager

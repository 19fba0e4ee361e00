/*
 * Gathers the differences and notes of a check and joins them into one text, without a trailing
 * line break.
 */
#include "orsk/filemanager/endcheck/endcheckresult.h"

#include <algorithm>

namespace Orsk::FileManager::EndCheck {

void CEndCheckResult::AddNote(const wxString& note)
{
    // The same note can come up for each program of a partition, so only its first occurrence is
    // kept, in order.
    if (std::find(m_notes.begin(), m_notes.end(), note) == m_notes.end())
        m_notes.push_back(note);
}

wxString CEndCheckResult::Text() const
{
    wxString text;
    for (const SDifference& difference : m_differences)
        text += (text.empty() ? wxString() : wxString(wxS("\n"))) + difference.text;
    for (const wxString& note : m_notes)
        text += (text.empty() ? wxString() : wxString(wxS("\n"))) + note;
    return text;
}

} // namespace Orsk::FileManager::EndCheck

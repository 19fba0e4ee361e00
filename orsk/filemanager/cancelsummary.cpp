/*
 * Collects file names in three lists while a download is being cancelled and turns them into one
 * status sentence. Clear() must come before the object is used for another download, as the lists
 * only grow.
 */
#include "orsk/filemanager/cancelsummary.h"

namespace Orsk::FileManager {

namespace {

// A status line holds a few names; the rest are counted.
constexpr size_t kNamed = 3;

// Names at most kNamed files over both lists, taking first before then; only names from first
// carry the suffix. With one name in first and four in then, three are quoted and " and 2 more"
// follows.
wxString NameList(const std::vector<wxString>& first, const wxString& suffix, const std::vector<wxString>& then)
{
    wxString text;
    size_t named = 0;
    const size_t total = first.size() + then.size();
    const auto add = [&](const wxString& name, const wxString& note) {
        if (named == kNamed)
            return;
        if (named > 0)
            text += wxS(", ");
        text += wxS("\"") + name + wxS("\"") + note;
        ++named;
    };
    for (const wxString& name : first)
        add(name, suffix);
    for (const wxString& name : then)
        add(name, wxEmptyString);
    if (total > named)
        text += wxString::Format(wxS(" and %zu more"), total - named);
    return text;
}

} // namespace

void CCancelSummary::Clear()
{
    m_written.clear();
    m_notWritten.clear();
    m_removed.clear();
}

wxString CCancelSummary::Text() const
{
    wxString text = wxS("Download cancelled.");
    text += m_written.empty() ? wxString(wxS(" Nothing was written."))
                              : wxS(" Written: ") + NameList(m_written, wxEmptyString, {}) + wxS(".");
    // Removed files go first, so the limit on names cuts them last.
    if (!m_removed.empty() || !m_notWritten.empty())
        text += wxS(" Not written: ") + NameList(m_removed, wxS(" (removed from the instrument)"), m_notWritten) +
                wxS(".");
    return text;
}

} // namespace Orsk::FileManager

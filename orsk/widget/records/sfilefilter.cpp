/*
 * Keeps a file dialog filter's extensions and builds from them the wildcard text and the completed
 * name of a saved file. AddExtension does the screening, so the other methods see no empty or
 * repeated entry as long as additions go through it.
 */
#include "orsk/widget/records/sfilefilter.h"

#include <wx/filename.h>

namespace Orsk::Widget {

SFileFilter::SFileFilter(const wxString& description, const wxString& extension)
    : m_description(description)
{
    AddExtension(extension);
}

void SFileFilter::AddExtension(const wxString& extension)
{
    if (extension.empty() || extension == "*" || Contains(extension)) {
        return;
    }
    m_extensions.Add(extension);
}

bool SFileFilter::Contains(const wxString& extension) const
{
    // The second argument makes the comparison heed letter case: "AA" is not found where "aa" is
    // stored.
    return m_extensions.Index(extension, true) != wxNOT_FOUND;
}

wxString SFileFilter::GetFirstExtension() const
{
    return m_extensions.empty() ? wxString() : m_extensions[0];
}

wxString SFileFilter::GetWildcard() const
{
    wxString patterns;
    for (const wxString& extension : m_extensions) {
        if (!patterns.empty()) {
            patterns += ";";
        }
        patterns += "*." + extension;
    }
    if (patterns.empty()) {
        return wxString();
    }
    const wxString label = m_description.empty() ? wxString() : m_description + " ";
    return label + "(" + patterns + ")|" + patterns;
}

wxString SFileFilter::CompletePath(const wxString& path) const
{
    if (path.empty() || m_extensions.empty()) {
        return path;
    }
    wxString extension;
    wxFileName::SplitPath(path, nullptr, nullptr, &extension);
    // Another extension is kept, not replaced: with "aa" first, "list.old" becomes "list.old.aa".
    return Contains(extension) ? path : path + "." + GetFirstExtension();
}

} // namespace Orsk::Widget

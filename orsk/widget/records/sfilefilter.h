#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

namespace Orsk::Widget {

// One filter of a file dialog: a description and the extensions it shows, without dot,
// each at most once (compared exactly, letter case counts), in the order they were added.
struct SFileFilter {
    wxString m_description;
    wxArrayString m_extensions;

    SFileFilter() = default;
    SFileFilter(const wxString& description, const wxString& extension);

    // Appends the extension unless it is already there. An empty extension, and the
    // wildcard "*" of partitions that take every file, add nothing: a filter without
    // extensions shows all files.
    void AddExtension(const wxString& extension);
    bool Contains(const wxString& extension) const;
    // Empty for a filter without extensions.
    wxString GetFirstExtension() const;
    // "D (*.aa;*.bb)|*.aa;*.bb"; empty for a filter without extensions.
    wxString GetWildcard() const;
    // A file name typed in a save dialog: unless its extension (after the last dot of the
    // name, letter case counting) is one of the filter's, "." and the first extension are
    // appended. Unchanged for a filter without extensions and for an empty path.
    wxString CompletePath(const wxString& path) const;
};

} // namespace Orsk::Widget

#pragma once

#include <wx/string.h>

namespace Orsk::SoundLibrary {

// A sound file name split into base name, size tag, version and extension:
// "folder/My Grand XL 5.3.upno" gives base "My Grand", size "xl", version "5.3" (5 and 3)
// and, with the extension split off, extension "upno".
struct SSoundFileName {
    wxString m_base;        // without folder, size tag, version and extension; no trailing blanks
    wxString m_size;        // "sml", "med", "lrg", "xl", "xxl" (lower case) or empty
    wxString m_version;     // "major.minor" as written, or empty
    int m_major = -1;
    int m_minor = -1;
    wxString m_extension;   // the text after the last "." when split off

    // Without splitExtension the whole name is searched for a version; with it, the text
    // after the last "." is the extension and the version must end right before that ".".
    void Parse(const wxString& name, bool splitExtension);
    // major × 1000 + minor, higher is newer; -1 without a version.
    int GetVersionCode() const;

private:
    // Reads "major.minor" ending at versionEnd; on success moves baseEnd before it.
    void ParseVersion(const wxString& name, int versionEnd, int& baseEnd);
};

// The name with its minor version replaced by n ("Grand 5.13", 0 gives "Grand 5.0"); the
// name unchanged when it has no version.
wxString NameForMinorVersion(const wxString& name, int n);

} // namespace Orsk::SoundLibrary

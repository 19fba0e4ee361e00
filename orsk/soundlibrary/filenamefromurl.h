#pragma once

#include <wx/string.h>

namespace Orsk::SoundLibrary {

// The name by which a library file is matched everywhere: the last path component of its
// URL (of the folder before a trailing "/"), the whole text when it has no "/", with its
// escapes ("%20") read, except those of separators and control characters. Piano file
// names (ending in "upno") have their underscores turned into blanks.
wxString FileNameFromUrl(const wxString& url);

// The folder of a library file's address: from the "/" after the host to the "/" before its
// name (as FileNameFromUrl finds it), with its escapes read as there: "https://host/a%20b/C"
// gives "/a b/". Empty for an address without a host ("file://C.usmp") and for a bare name.
wxString FolderFromUrl(const wxString& url);

// Whether a name from a URL may name a file that a download writes: not empty, "." or "..",
// no separator, no control characters, at most 255 bytes in UTF-8.
bool IsSafeDownloadName(const wxString& name);

// Whether a download from url may write the file its name (FileNameFromUrl) gives.
bool IsSafeDownloadUrl(const wxString& url);

// The address a library file is requested by. A list gives the address of a file as a path,
// escaped or not: a "#" or "?" there is part of a sound's name ("C#m Pad.usmp"), never a
// fragment or a query, so the path is escaped as a server reads it back. Escapes the list
// wrote stay as they are; every other character outside a path's alphabet (blanks, "#", "?",
// a "%" that starts no escape, letters beyond ASCII as their UTF-8 bytes) is escaped.
wxString RequestUrl(const wxString& url);

// A file name without its extension, cut before the last "." when that stands at index 2
// or later; otherwise the whole name.
wxString StripLibraryExtension(const wxString& name);

} // namespace Orsk::SoundLibrary

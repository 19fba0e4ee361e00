#pragma once

#include <wx/string.h>

namespace Orsk::SoundLibrary {

// The name by which a library file is matched everywhere: the last path component of its
// URL (of the folder before a trailing "/"), the whole text when it has no "/", with its
// escapes ("%20") read, except those of separators and control characters. Piano file
// names (ending in "upno") have their underscores turned into blanks.
wxString FileNameFromUrl(const wxString& url);

// Whether a name from a URL may name a file that a download writes: not empty, "." or "..",
// no query ("?") or fragment ("#"), no control characters, at most 255 bytes in UTF-8.
bool IsSafeDownloadName(const wxString& name);

// Whether a download from url may write the file its name gives: the URL holds no query or
// fragment anywhere (a "/" inside one would otherwise hide it from the name), and its name
// (FileNameFromUrl) is safe.
bool IsSafeDownloadUrl(const wxString& url);

// A file name without its extension, cut before the last "." when that stands at index 2
// or later; otherwise the whole name.
wxString StripLibraryExtension(const wxString& name);

} // namespace Orsk::SoundLibrary

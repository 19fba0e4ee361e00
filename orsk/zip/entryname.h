#pragma once

#include <string>
#include <wx/string.h>

namespace Orsk::Zip {

// Decodes a stored entry name: as UTF-8 when the entry's UTF-8 flag is set (false when it is
// not valid UTF-8); otherwise as UTF-8 when it is valid UTF-8, else as code page 437.
bool DecodeEntryName(const std::string& raw, bool utf8Flag, wxString& name);

// The path, relative to the destination, at which an entry name is extracted: its parts joined
// with "/" ("." and empty parts dropped, "\\" taken as a separator; it may end up empty). False
// when the name could lead outside the destination: an absolute path, a drive prefix, a ".."
// part, or a NUL.
bool SafeRelativePath(const wxString& name, wxString& path);

} // namespace Orsk::Zip

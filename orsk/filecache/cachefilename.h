#pragma once

#include <wx/string.h>

namespace Orsk::FileManager {

// Whether the cache keeps files of this extension (piano and sample files), case ignored.
bool IsCacheExtension(const wxString& extension);

// Whether a name that came from the computer, the instrument or the index file may name a
// file in the cache's data folder: one path component that stays inside it. Not empty, not
// "." or "..", no separator of any platform, no control character.
bool IsSafeCacheName(const wxString& name);

} // namespace Orsk::FileManager

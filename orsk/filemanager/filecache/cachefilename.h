#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::FileManager {

// Whether the cache keeps files of this extension (piano and sample files), case ignored.
bool IsCacheExtension(const wxString& extension);

// Whether a name that came from the computer, the instrument or the index file may name a
// file in the cache's data folder: one path component that stays inside it (not empty, not
// "." or "..", no separator of any platform, no control character), or such a name inside
// a folder of the data folder named by CacheFolderName ("folder/name", "/" on every
// platform).
bool IsSafeCacheName(const wxString& name);

// Files that share a name but come from different places (the library's folders) are kept
// apart, each in a folder of the data folder named after its place's key: 16 lower-case hex
// digits.
wxString CacheFolderName(uint64_t key);
bool IsCacheFolderName(const wxString& name);
// The cache name of a file of that name in that folder of the data folder; the name itself
// for an empty folder.
wxString CacheNameIn(const wxString& folder, const wxString& name);

} // namespace Orsk::FileManager

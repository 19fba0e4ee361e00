#pragma once

#include <map>
#include <optional>
#include <utility>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/localfileptr.h"

namespace Orsk::FileManager::Feature {

// The headers of an unpacked archive's files, read on a thread of their own: each file's
// metadata and the place its container records. A restore reads thousands of them before it
// plans; the window's thread waits meanwhile, as it waited while it read them itself, and has
// only to use them.
class CArchivedHeaders {
public:
    struct SHeader {
        CLocalFilePtr file;  // its metadata read (or the failure to read it kept)
        std::optional<std::pair<int, int>> place;  // bank and location the container records
    };

    // Reads the header of the file at every path, replacing what was read before.
    void Read(const wxArrayString& paths);
    // What was read of the file at the path; null for a path not read.
    const SHeader* Find(const wxString& path) const;

private:
    std::map<wxString, SHeader> m_headers;
};

} // namespace Orsk::FileManager::Feature

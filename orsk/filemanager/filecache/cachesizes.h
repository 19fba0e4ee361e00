#pragma once

#include <cstdint>
#include <map>

#include <wx/string.h>

namespace Orsk::FileManager {

// The sizes of the files in the cache's data folder by their cache names, and their sum, kept
// as files come and go, so that the cache knows how full it is without reading the folder
// again. A name is counted once, however often its file is stored.
class CCacheSizes {
public:
    void Clear();
    // Sets the size of a name's file, replacing the one counted for it before.
    void Set(const wxString& name, int64_t bytes);
    // A name never counted changes nothing.
    void Forget(const wxString& name);
    int64_t GetTotalBytes() const { return m_totalBytes; }
    // Whole megabytes (MiB), rounded down.
    uint32_t GetTotalMB() const;

private:
    std::map<wxString, int64_t> m_sizes;
    int64_t m_totalBytes = 0;
};

} // namespace Orsk::FileManager

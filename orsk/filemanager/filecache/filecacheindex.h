#pragma once

#include <cstddef>
#include <ctime>
#include <map>
#include <set>
#include <utility>

#include <wx/string.h>

#include "orsk/filemanager/filecache/filecacheresult.h"

namespace Orsk::FileManager {

// The file cache's index: when each cached file was last stored or used, in whole seconds,
// by the file's full name. Read from and written to "cache_db.xml" in the cache folder; only
// names that are safe in the data folder are ever read, so a tampered index cannot point the
// cache at a file outside it. Not thread-safe: the cache serialises every use.
class CFileCacheIndex {
public:
    // Reading stops once more entries than this have been taken, writing once more than this
    // have been written before the current one.
    static constexpr size_t kEntryLimit = 8192;
    // Longer names are not read.
    static constexpr size_t kMaxNameLength = 128;

    explicit CFileCacheIndex(const wxString& path);

    // Replaces the entries with the file's. Anything but INDEX_OK
    // leaves the index empty. Entries without a name, date or time, with a name that is too
    // long, not ASCII or not safe, or with a time that does not parse, are left out; of a
    // name given twice the first time counts.
    ECacheIndexResult Load();
    // Writes the entries whose names are ASCII, in name order, through a temporary file beside
    // the index that replaces it only when complete.
    ECacheIndexResult Save();

    // Enters a name, or refreshes its time, with the current time.
    void Touch(const wxString& name);
    void RemoveEntry(const wxString& name);
    // Forgets every entry.
    void Clear();

    bool Contains(const wxString& name) const { return m_entries.count(name) != 0; }
    // The time of an entry in seconds since 1970; -1 when the name is not in the index.
    std::time_t GetTime(const wxString& name) const;
    // The entry stored or used longest ago, the first by name among equal times, leaving out
    // the names given; empty when there is none.
    wxString GetOldest(const std::set<wxString>& except = {}) const;

    size_t GetCount() const { return m_entries.size(); }
    bool IsDirty() const { return m_dirty; }
    const wxString& GetPath() const { return m_path; }

private:
    void Insert(const wxString& name, std::time_t time);

    wxString m_path;
    std::map<wxString, std::time_t> m_entries;
    // The same entries, oldest first, so that trimming a full cache finds the next one at once.
    std::set<std::pair<std::time_t, wxString>> m_byAge;
    bool m_dirty = false;
};

} // namespace Orsk::FileManager

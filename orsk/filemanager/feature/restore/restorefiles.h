#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/localfileptr.h"

namespace Orsk::FileManager::Feature {

// The archive files a restore puts back, by the plan's entry numbers, with the partition each
// goes into and the name it takes there. Every download's report names its file by path, and
// thousands come back: each is found by its path and each name by partition at the cost of a
// lookup.
class CRestoreFiles {
public:
    struct SFile {
        CLocalFilePtr file;
        int partition;
        wxString name;
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void Clear();
    // Adds the next entry; its number is the count before.
    void Add(const CLocalFilePtr& file, int partition, const wxString& name);
    size_t Count() const { return m_files.size(); }
    const SFile& operator[](size_t entry) const { return m_files[entry]; }
    // The entry of the file at the path; kNone for a file of no entry.
    size_t Find(const wxString& path) const;
    // Whether an entry takes the name in the partition.
    bool Holds(int partition, const wxString& name) const { return m_names.count({partition, name}) > 0; }

private:
    std::vector<SFile> m_files;
    std::map<wxString, size_t> m_byPath;
    std::set<std::pair<int, wxString>> m_names;
};

} // namespace Orsk::FileManager::Feature

#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::View {

// What the programs and presets selected in every librarian pane depend on, each entry with
// the partitions whose selection names it. One per process; GUI thread only.
class CProgramSelection {
public:
    using SDepSpec = Protocol::FileTransfer::SDepSpec;
    using CFile = Protocol::FileTransfer::CFile;

    struct SEntry {
        SDepSpec spec;
        std::set<int> partitions;
        // What the entry names, by name or by place, as one text.
        std::string key;
    };

    static CProgramSelection& Get();

    // The selection of one partition's pane changed to these files: their usable
    // dependencies are recorded for it, and the partition leaves every entry it no longer
    // selects. Entries no partition selects go. Linear in the number of entries.
    void Update(int partition, const std::vector<const CFile*>& selected);
    // Whether a selected program or preset depends on the file.
    bool Names(const CFile& file) const;
    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    void Clear();

private:
    CProgramSelection() = default;

    std::vector<SEntry> m_entries;
    // The keys of m_entries.
    std::unordered_set<std::string> m_keys;
};

} // namespace Orsk::FileManager::View

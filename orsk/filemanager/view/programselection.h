#pragma once

#include <set>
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
    };

    static CProgramSelection& Get();

    // The selection of one partition's pane changed to these files: their usable
    // dependencies are recorded for it, and the partition leaves every entry it no longer
    // selects. Entries no partition selects go.
    void Update(int partition, const std::vector<const CFile*>& selected);
    // Whether a selected program or preset depends on the file.
    bool Names(const CFile& file) const;
    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    CProgramSelection() = default;

    std::vector<SEntry> m_entries;
};

} // namespace Orsk::FileManager::View

#pragma once

#include <future>
#include <string>
#include <vector>

#include <wx/string.h>

#include "sim/instrumentcontent.h"

namespace Sim {

// Keeps an instrument's content in a folder, so that a demo instrument holds its files
// between runs: an index of every partition, bank and file ("content.txt") and one data
// file per stored file. Each file is written whole under a temporary name and renamed into
// place, the index last, so a crash leaves the previous state or the new one. A first store
// finishes on a thread of its own: its data reaches the disk and its index is written there,
// while the instrument goes on; whatever the store does next waits for it.
class CContentStore {
public:
    // The mark of what this build stores: the index's layout and the demo content a new
    // instrument starts with. Raise it whenever either changes, so that a folder an older
    // build wrote is replaced by the new demo rather than mixed with it.
    static constexpr int kGeneration = 2;

    explicit CContentStore(wxString folder) : m_folder(std::move(folder)) {}
    // Waits for a first store still under way.
    ~CContentStore();
    CContentStore(const CContentStore&) = delete;
    CContentStore& operator=(const CContentStore&) = delete;

    enum ELoad {
        LOAD_RESTORED,  // the content is the folder's, which already holds it all
        LOAD_NOTHING,   // the folder held no content of this build: it needs a SaveAll
        LOAD_REFUSED,
    };
    // Replaces the content with what the folder holds. An empty folder holds nothing and
    // leaves the content alone, and so does a folder written by a build of another
    // generation: its files are removed, to make way for the content the instrument has.
    // Refused, with the reason and the content untouched, when the folder's content is
    // unreadable, is no virtual instrument's or belongs to other partitions.
    ELoad Load(CInstrumentContent& content, std::string& error) const;
    // Writes everything: what a new store starts with. The data files are written before it
    // returns, false when one cannot be; the sync of the file system and the index follow on
    // a thread of their own (a crash before leaves a folder without an index, which the next
    // start fills anew).
    bool SaveAll(const CInstrumentContent& content);
    // Writes what a change touched, then the index; first waits for a first store under way,
    // false also when that one failed.
    bool Save(const CInstrumentContent& content, const CInstrumentContent::SChange& change);

private:
    // A data file of the folder, by the partition and key its name gives.
    struct SDataFile {
        wxString path;
        int32_t partition = -1;
        SFileKey key;
    };

    wxString DataPath(int32_t partition, SFileKey key) const;
    std::vector<SDataFile> DataFiles() const;
    // sync false: the caller syncs once for many files before the index names them.
    bool SaveFile(const CInstrumentContent& content, int32_t partition, SFileKey key, bool sync = true) const;
    bool SaveIndex(const CInstrumentContent& content) const;
    // The index that names the content, as written.
    static std::string IndexOf(const CInstrumentContent& content);
    // Whether the first store's sync and index, when one is under way, went well.
    bool FinishFirstStore();
    // Removes the partition's data files that hold no file of the content.
    bool Prune(const CInstrumentContent& content, int32_t partition) const;
    // Removes the index and every data file: what an older generation left.
    bool Clear() const;

    wxString m_folder;
    // The sync and index of a first store; none once finished.
    std::future<bool> m_firstStore;
};

} // namespace Sim

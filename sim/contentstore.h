#pragma once

#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

#include "sim/instrumentcontent.h"

namespace Sim {

// Keeps an instrument's content in a folder, so that a demo instrument holds its files
// between runs: an index of every partition, bank and file ("content.txt") and one data
// file per stored file, under one of two names ("p1-b0-l3.bin", "p1-b0-l3.alt.bin"; the index
// says which). Each file is written whole under a temporary name and renamed into place. A
// change writes the data under the name the index on the disk does not use, then the index,
// then removes what the index no longer names, so a crash at any point leaves the previous
// state whole or the new one. A first store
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
    ELoad Load(CInstrumentContent& content, std::string& error);
    // Writes everything: what a new store starts with. The data files are written before it
    // returns, false when one cannot be; the sync of the file system and the index follow on
    // a thread of their own (a crash before leaves a folder without an index, which the next
    // start fills anew).
    bool SaveAll(const CInstrumentContent& content);
    // Writes what a change touched, then the index; first waits for a first store under way,
    // false also when that one failed.
    bool Save(const CInstrumentContent& content, const CInstrumentContent::SChange& change);

    // The points of a Save between which a crash leaves the folder in another state, for
    // tests that stop the process there.
    enum EStep {
        STEP_DATA_WRITTEN,   // the new data is there, under names the index does not use
        STEP_INDEX_WRITTEN,  // the new index is in place; the data it no longer names is not yet gone
    };
    void SetStepHook(std::function<void(EStep)> hook) { m_stepHook = std::move(hook); }

private:
    // A data file of the folder, by the partition and key its name gives.
    struct SDataFile {
        wxString path;
        int32_t partition = -1;
        SFileKey key;
        bool alternate = false;
    };
    // A file as the index on the disk describes it: its records, the data it was written
    // from, and which of its two names its data file has.
    struct SStored {
        std::string records;
        const uint8_t* data = nullptr;
        size_t size = 0;
        bool alternate = false;

        // Written from the same file: the same records and data.
        bool IsSame(const SStored& other) const;
    };
    using CStoredKey = std::pair<int32_t, SFileKey>;

    wxString DataPath(int32_t partition, SFileKey key, bool alternate) const;
    std::vector<SDataFile> DataFiles() const;
    static SStored Describe(int32_t partition, SFileKey key, const SStoredFile& file, bool alternate);
    // The index that names the content, as written.
    std::string IndexOf(const CInstrumentContent& content) const;
    void Reached(EStep step) const;
    // Whether the first store's sync and index, when one is under way, went well.
    bool FinishFirstStore();
    // Removes the index and every data file: what an older generation left.
    bool Clear() const;

    wxString m_folder;
    // The sync and index of a first store; none once finished.
    std::future<bool> m_firstStore;
    // Every file the index on the disk names.
    std::map<CStoredKey, SStored> m_stored;
    std::function<void(EStep)> m_stepHook;
};

} // namespace Sim

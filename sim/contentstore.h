#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "sim/instrumentcontent.h"

namespace Sim {

// Keeps an instrument's content in a folder, so that a demo instrument holds its files
// between runs: an index of every partition, bank and file ("content.txt") and one data
// file per stored file. Each file is written whole under a temporary name and renamed into
// place, the index last, so a crash leaves the previous state or the new one.
class CContentStore {
public:
    // The mark of what this build stores: the index's layout and the demo content a new
    // instrument starts with. Raise it whenever either changes, so that a folder an older
    // build wrote is replaced by the new demo rather than mixed with it.
    static constexpr int kGeneration = 2;

    explicit CContentStore(wxString folder) : m_folder(std::move(folder)) {}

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
    // Writes everything: what a new store starts with.
    bool SaveAll(const CInstrumentContent& content) const;
    // Writes what a change touched, then the index.
    bool Save(const CInstrumentContent& content, const CInstrumentContent::SChange& change) const;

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
    // Removes the partition's data files that hold no file of the content.
    bool Prune(const CInstrumentContent& content, int32_t partition) const;
    // Removes the index and every data file: what an older generation left.
    bool Clear() const;

    wxString m_folder;
};

} // namespace Sim

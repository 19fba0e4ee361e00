#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::Feature {

// The commands that turn a partition's contents into an archive's with as few transfers as
// possible: files the archive does not hold are deleted, files it holds are swapped or moved
// to the place the archive records. The commands run in the order deletes, swaps, moves,
// each list in its own order; the downloads follow. Display-free.
class CRestorePlan {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using Locations = std::vector<SFileLocation>;

    // A file by its name (without extension) and its place.
    struct SFile {
        wxString name;
        SFileLocation location;
    };

    // Adds what restores one partition. instrument: its files; archive: the archive's files
    // of the partition with the places they record. With fullRestore every instrument file
    // is deleted (everything is downloaded afresh); otherwise only files whose name the
    // archive does not hold, and the others are put in place.
    void AddPartition(const std::vector<SFile>& instrument, const std::vector<SFile>& archive, bool fullRestore);

    const Locations& GetDeletes() const { return m_deletes; }
    const Locations& GetSwapsA() const { return m_swapA; }
    const Locations& GetSwapsB() const { return m_swapB; }
    const Locations& GetMovesFrom() const { return m_moveFrom; }
    const Locations& GetMovesTo() const { return m_moveTo; }
    bool IsEmpty() const { return m_deletes.empty() && m_swapA.empty() && m_moveFrom.empty(); }

private:
    void PlanMovesAndSwaps(const std::vector<SFile>& instrument, const std::vector<SFile>& archive);

    Locations m_deletes;
    Locations m_swapA;
    Locations m_swapB;
    Locations m_moveFrom;
    Locations m_moveTo;
};

} // namespace Orsk::FileManager::Feature

#pragma once

#include <cstdint>
#include <vector>

namespace Orsk::FileManager::View {

class CFileListModel;
class CItem;

// The selected rows of a file list and what they allow: the commands the context menu and
// the main window enable, the bytes they take, the rows that make their files whole. A
// question asked of the rows as they are now; rows beyond the list count as no file.
class CRowSelection {
public:
    struct SSummary {
        bool noFile = true;     // no selected row holds a file
        bool allIdle = true;    // no selected file is in transfer
        bool allQueued = true;  // every selected file waits in the download queue
        int missing = 0;        // the selected files' missing dependencies
        bool oneFile = false;   // exactly one row is selected, and it holds a file
    };

    // rows are the selected rows in row order; the model outlives the selection.
    CRowSelection(const CFileListModel& model, std::vector<long> rows);

    const std::vector<long>& Indices() const { return m_rows; }
    SSummary Summarize() const;
    // A file is selected and, in the download-queue view, none is past waiting.
    bool CanDelete() const;
    // One file whose references can be changed (and, where they are worked out on the
    // computer, that something uses).
    bool CanRelink() const;
    bool CanReplace() const;
    // The bytes the selected files take on the instrument.
    uint64_t StorageSize() const;
    // The rows that make the selected files of four locations whole: the continuation rows
    // of a selected head, the head (and its other rows) of a selected continuation row.
    std::vector<long> RelatedRows() const;
    // The row an arrow key moves Auto Select to from these rows (the selected, or else the
    // focused ones): -1 when there is none.
    long AutoSelectTarget(bool down) const;

private:
    // The row at an index, null beyond the rows.
    const CItem* RowAt(long row) const;

    const CFileListModel& m_model;
    std::vector<long> m_rows;
};

} // namespace Orsk::FileManager::View

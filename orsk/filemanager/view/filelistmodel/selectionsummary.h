#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orsk::FileManager::View {

class CFileListModel;

// What the selected rows of a file list hold, kept up to date one row at a time as rows are
// selected and deselected, so that the menus and the status bar can ask after every click
// without walking thousands of selected rows. Rows are numbered as the model has them now:
// once the rows are rebuilt or sorted, the summary starts again from the new selection.
class CSelectionSummary {
public:
    explicit CSelectionSummary(const CFileListModel& model) : m_model(model) {}

    // No row selected, the model's rows as they are now.
    void Clear();
    // The row is selected or not; telling the same state twice changes nothing.
    void SetSelected(long row, bool selected);
    // The row's file changed while it may be selected.
    void RowChanged(long row);

    // The selected rows, empty and continuation rows included.
    size_t SelectedRows() const { return m_selected; }
    // The selected rows that hold a file, continuation rows included.
    size_t HeldRows() const { return m_held; }
    // The selected rows that hold a file, continuation rows left out: the selected files.
    size_t Files() const { return m_files; }
    // The bytes the selected files take on the instrument.
    uint64_t StorageSize() const { return m_bytes; }

private:
    struct SRow {
        bool selected = false;
        bool held = false;
        bool file = false;
        uint64_t bytes = 0;
    };
    // What the row adds while it is selected; a row beyond the model holds no file.
    SRow Measure(long row) const;
    void Add(const SRow& row);
    void Remove(const SRow& row);

    const CFileListModel& m_model;
    std::vector<SRow> m_rows;
    size_t m_selected = 0;
    size_t m_held = 0;
    size_t m_files = 0;
    uint64_t m_bytes = 0;
};

} // namespace Orsk::FileManager::View

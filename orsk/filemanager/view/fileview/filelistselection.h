#pragma once

#include <vector>

#include <wx/listctrl.h>

#include "orsk/filemanager/view/filelistmodel/rowselection.h"
#include "orsk/filemanager/view/filelistmodel/selectionsummary.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::View {

class CFileListModel;

// The selection of an instrument file list: reading it, changing it with one notification
// to the list's owner for the whole change, and keeping the rows of a file of four
// locations selected together. Where files may take four locations, the owner hears of a
// change only once the list has added the file's other rows.
class CFileListSelection {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // Hears the selection events of the list (id listId); the list and the model outlive
    // the selection.
    CFileListSelection(wxListView& list, wxWindowID listId, CFileListModel& model);
    CFileListSelection(const CFileListSelection&) = delete;
    CFileListSelection& operator=(const CFileListSelection&) = delete;
    ~CFileListSelection();

    void GetSelectedRows(std::vector<long>& rows) const;
    // The selected rows with what they allow.
    CRowSelection Rows() const;
    // What the selected rows hold, without walking them.
    const CSelectionSummary& Summary() const;
    // The selected row with what it allows when exactly one row is selected, else no row.
    CRowSelection OnlyRow() const;
    // The row's file changed in the model.
    void RowChanged(long row) { m_summary.RowChanged(row); }
    // The selected rows that hold a file, continuation rows left out, in row order.
    void GetSelectedFileLocations(std::vector<SFileLocation>& locations) const;
    // The first of them, at most `most`: what shows a few of thousands selected.
    void GetFirstSelectedFileLocations(std::vector<SFileLocation>& locations, size_t most) const;
    // The files of the same rows, in the same order: the rows' own copies of them.
    void GetSelectedFiles(std::vector<const Protocol::FileTransfer::CFile*>& files) const;
    // Every selected row, empty and continuation rows included.
    void GetSelectedLocations(std::vector<SFileLocation>& locations) const;

    // The selection becomes the rows of these locations, with one notification for the
    // whole change.
    void ReselectLocations(const std::vector<SFileLocation>& locations);
    // The selection becomes these rows, told to the owner once; hadSelection says whether
    // the owner knew of a selection before, to hear that it is gone.
    void ReplaceSelection(const std::vector<long>& rows, bool hadSelection);
    // Every row stays selected through a new order of the rows: the rows of the files that
    // were first and last in the old order are brought into view and the last gets the
    // focus, as when the selection is made again, and the owner hears once.
    void KeepEveryRow(long first, long last);
    // Sets the rows selected, the last of them focused, or clears their selection; brings
    // the given rows into view, after the kept top row.
    void SelectRows(const std::vector<long>& rows, bool select);
    // Select or deselect every row with one notification, for the last row.
    void SelectAll();
    void DeselectAll();
    // Reverses every row's selection with one notification.
    void InvertSelection();
    // The list's new number of rows; the toolkit's own changes of the selection that
    // follow tell no one.
    void SetRowCount(long count);

    // Whether a rebuild of the list selects the selected files again.
    void SetKeepSelection(bool keep) { m_keepSelection = keep; }
    bool IsKeepSelection() const { return m_keepSelection; }
    // The row at the top before a rebuild, shown again with the selection.
    void SetKeptTopRow(long row) { m_keptTopRow = row; }
    long GetKeptTopRow() const { return m_keptTopRow; }

private:
    // Calls visit with every selected row, in row order. The toolkit finds each next
    // selected row by asking row after row whether it is selected: with every row selected
    // (Select All, a sort of them) the rows are walked without asking.
    template <typename Visit>
    void ForEachSelectedRow(Visit visit) const
    {
        const long count = m_list.GetItemCount();
        if (count > 0 && m_list.GetSelectedItemCount() == count) {
            for (long row = 0; row < count; ++row)
                visit(row);
            return;
        }
        for (long row = m_list.GetFirstSelected(); row != -1; row = m_list.GetNextSelected(row))
            visit(row);
    }
    void NotifySelection(bool selected, long row);
    // The summary taken again from the toolkit's selection, after changes it did not report
    // row by row.
    void Recount() const;
    // The toolkit reported a row's change: the summary follows the row's state as it is now.
    void Follow(long row);
    void SelectRelatedRows();
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnDeferredSelect(wxCommandEvent& event);
    void OnDeferredDeselect(wxCommandEvent& event);

    wxListView& m_list;
    wxWindowID m_listId;
    CFileListModel& m_model;
    bool m_keepSelection = true;
    // While set, selection changes made by the list itself tell no one.
    bool m_quiet = false;
    long m_keptTopRow = 0;
    // A record kept up to date with the rows the toolkit reports, taken again whenever the
    // toolkit changed more rows than it reported.
    mutable CSelectionSummary m_summary;
};

} // namespace Orsk::FileManager::View

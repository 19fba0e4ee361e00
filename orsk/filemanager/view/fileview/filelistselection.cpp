#include "orsk/filemanager/view/fileview/filelistselection.h"

#include <algorithm>
#include <utility>

#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/rowlookup.h"
#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"

namespace Orsk::FileManager::View {

CFileListSelection::CFileListSelection(wxListView& list, wxWindowID listId, CFileListModel& model)
    : m_list(list), m_listId(listId), m_model(model), m_summary(model)
{
    m_list.Bind(wxEVT_LIST_ITEM_FOCUSED, &CFileListSelection::OnItemSelected, this, m_listId);
    m_list.Bind(wxEVT_LIST_ITEM_SELECTED, &CFileListSelection::OnItemSelected, this, m_listId);
    m_list.Bind(wxEVT_LIST_ITEM_DESELECTED, &CFileListSelection::OnItemDeselected, this, m_listId);
    m_list.Bind(EVT_FILE_LIST_SELECT_LATER, &CFileListSelection::OnDeferredSelect, this);
    m_list.Bind(EVT_FILE_LIST_DESELECT_LATER, &CFileListSelection::OnDeferredDeselect, this);
}

CFileListSelection::~CFileListSelection()
{
    // The generic list deselects its rows while it is destroyed, after the selection has
    // gone: those reports must not reach it.
    m_list.Unbind(wxEVT_LIST_ITEM_FOCUSED, &CFileListSelection::OnItemSelected, this, m_listId);
    m_list.Unbind(wxEVT_LIST_ITEM_SELECTED, &CFileListSelection::OnItemSelected, this, m_listId);
    m_list.Unbind(wxEVT_LIST_ITEM_DESELECTED, &CFileListSelection::OnItemDeselected, this, m_listId);
}

void CFileListSelection::GetSelectedRows(std::vector<long>& rows) const
{
    ForEachSelectedRow([&](long row) { rows.push_back(row); });
}

CRowSelection CFileListSelection::Rows() const
{
    std::vector<long> rows;
    GetSelectedRows(rows);
    return CRowSelection(m_model, std::move(rows));
}

const CSelectionSummary& CFileListSelection::Summary() const
{
    // The toolkit changes rows without a report of each (a plain click clears the others, a
    // new row count drops the rows past its end): a count that differs shows it.
    if (m_summary.SelectedRows() != static_cast<size_t>(m_list.GetSelectedItemCount()))
        Recount();
    return m_summary;
}

CRowSelection CFileListSelection::OnlyRow() const
{
    std::vector<long> rows;
    if (m_list.GetSelectedItemCount() == 1)
        rows.push_back(m_list.GetFirstSelected());
    return CRowSelection(m_model, std::move(rows));
}

void CFileListSelection::Recount() const
{
    m_summary.Clear();
    ForEachSelectedRow([&](long row) { m_summary.SetSelected(row, true); });
}

void CFileListSelection::Follow(long row)
{
    if (row >= 0 && row < m_list.GetItemCount())
        m_summary.SetSelected(row, m_list.IsSelected(row));
}

void CFileListSelection::GetSelectedFileLocations(std::vector<SFileLocation>& locations) const
{
    const int partition = m_model.GetOwner().GetPartitionIndex();
    ForEachSelectedRow([&](long row) {
        if (static_cast<size_t>(row) >= m_model.GetRowCount())
            return;
        const CItem& item = m_model.Row(static_cast<size_t>(row));
        if (!item.IsPlaceholder() && !item.IsContinuation())
            locations.emplace_back(partition, item.GetBank(), item.GetLocation());
    });
}

void CFileListSelection::GetFirstSelectedFileLocations(std::vector<SFileLocation>& locations, size_t most) const
{
    const int partition = m_model.GetOwner().GetPartitionIndex();
    for (long row = m_list.GetFirstSelected(); row != -1 && locations.size() < most; row = m_list.GetNextSelected(row)) {
        if (static_cast<size_t>(row) >= m_model.GetRowCount())
            break;
        const CItem& item = m_model.Row(static_cast<size_t>(row));
        if (!item.IsPlaceholder() && !item.IsContinuation())
            locations.emplace_back(partition, item.GetBank(), item.GetLocation());
    }
}

void CFileListSelection::GetSelectedFiles(std::vector<const Protocol::FileTransfer::CFile*>& files) const
{
    ForEachSelectedRow([&](long row) {
        if (static_cast<size_t>(row) >= m_model.GetRowCount())
            return;
        const CItem& item = m_model.Row(static_cast<size_t>(row));
        if (!item.IsPlaceholder() && !item.IsContinuation())
            files.push_back(&item);
    });
}

void CFileListSelection::GetSelectedLocations(std::vector<SFileLocation>& locations) const
{
    const int partition = m_model.GetOwner().GetPartitionIndex();
    ForEachSelectedRow([&](long row) {
        if (static_cast<size_t>(row) >= m_model.GetRowCount())
            return;
        const CItem& item = m_model.Row(static_cast<size_t>(row));
        locations.emplace_back(partition, item.GetBank(), item.GetLocation());
    });
}

void CFileListSelection::ReselectLocations(const std::vector<SFileLocation>& locations)
{
    ReplaceSelection(FindRows(m_model, locations), m_list.GetSelectedItemCount() > 0);
}

// Thousands of rows may be selected again after a rebuild or a sort: the list's own report
// of each row would reach the owner and everything it updates, once per row. The rows change
// quietly instead and the owner hears once, of the last row selected, or of the deselection
// when none of the rows is left.
void CFileListSelection::ReplaceSelection(const std::vector<long>& rows, bool hadSelection)
{
    const bool wasQuiet = std::exchange(m_quiet, true);
    if (m_list.GetSelectedItemCount() > 0)
        m_list.SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    SelectRows(rows, true);
    m_quiet = wasQuiet;
    Recount();
    if (!rows.empty())
        NotifySelection(true, rows.back());
    else if (hadSelection)
        NotifySelection(false, std::max(m_list.GetItemCount() - 1, 0));
}

void CFileListSelection::KeepEveryRow(long first, long last)
{
    const bool wasQuiet = std::exchange(m_quiet, true);
    m_list.SetItemState(last, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    if (m_keptTopRow >= 0 && m_keptTopRow < m_list.GetItemCount())
        m_list.EnsureVisible(m_keptTopRow);
    m_list.EnsureVisible(first);
    m_list.EnsureVisible(last);
    m_quiet = wasQuiet;
    // The summary follows rows, which now hold other files.
    Recount();
    NotifySelection(true, last);
}

void CFileListSelection::SelectRows(const std::vector<long>& rows, bool select)
{
    if (rows.empty())
        return;
    // The toolkit keeps the selected rows of a virtual list in order: rows given in the order
    // of a sort would each move the rows kept after them. In order, each only adds to the
    // end; every row at once is one range.
    std::vector<long> ordered(rows);
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    const long count = m_list.GetItemCount();
    if (select && static_cast<long>(ordered.size()) == count && ordered.front() == 0 && ordered.back() == count - 1)
        m_list.SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    else
        for (const long row : ordered)
            m_list.SetItemState(row, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    // One row has the focus; moving it along every row would report each move.
    if (select)
        m_list.SetItemState(rows.back(), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    if (m_keptTopRow >= 0 && m_keptTopRow < count)
        m_list.EnsureVisible(m_keptTopRow);
    m_list.EnsureVisible(rows.front());
    m_list.EnsureVisible(rows.back());
}

// The rows change with the list's own notifications held back, and the owner hears once,
// of the last row, when anything changed.
void CFileListSelection::SelectAll()
{
    const long count = m_list.GetItemCount();
    if (count == 0 || m_list.GetSelectedItemCount() == count)
        return;
    m_quiet = true;
    m_list.SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_quiet = false;
    Recount();
    NotifySelection(true, count - 1);
}

void CFileListSelection::DeselectAll()
{
    const long count = m_list.GetItemCount();
    if (count == 0 || m_list.GetSelectedItemCount() == 0)
        return;
    m_quiet = true;
    m_list.SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    m_quiet = false;
    m_summary.Clear();
    NotifySelection(false, count - 1);
}

void CFileListSelection::InvertSelection()
{
    const long count = m_list.GetItemCount();
    if (count == 0)
        return;
    std::vector<long> rows;
    for (long row = 0; row < count; ++row)
        if (!m_list.IsSelected(row))
            rows.push_back(row);
    m_quiet = true;
    m_list.SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    for (const long row : rows)
        m_list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_quiet = false;
    Recount();
    NotifySelection(!rows.empty(), rows.empty() ? count - 1 : rows.back());
}

void CFileListSelection::SetRowCount(long count)
{
    // The toolkit moves the focus and drops selected rows past the new end on its own; the
    // owner hears of the selection once it is made again.
    const bool wasQuiet = std::exchange(m_quiet, true);
    m_list.SetItemCount(count);
    m_quiet = wasQuiet;
    // The rows now stand for other files: the summary is taken again when it is asked for.
    m_summary.Clear();
}

void CFileListSelection::NotifySelection(bool selected, long row)
{
    const int value = static_cast<int>(row);
    if (m_model.HasMultiLocationFiles())
        PostFileListEvent(m_list, selected ? EVT_FILE_LIST_SELECT_LATER : EVT_FILE_LIST_DESELECT_LATER, value);
    else
        SendFileListEvent(m_list, selected ? EVT_FILE_LIST_SELECTED : EVT_FILE_LIST_DESELECTED, value);
}

void CFileListSelection::OnItemSelected(wxListEvent& event)
{
    Follow(event.GetIndex());
    if (!m_quiet)
        NotifySelection(true, event.GetIndex());
}

void CFileListSelection::OnItemDeselected(wxListEvent& event)
{
    Follow(event.GetIndex());
    if (!m_quiet)
        NotifySelection(false, event.GetIndex());
}

void CFileListSelection::SelectRelatedRows()
{
    m_quiet = true;
    SelectRows(Rows().RelatedRows(), true);
    m_quiet = false;
}

void CFileListSelection::OnDeferredSelect(wxCommandEvent& event)
{
    SelectRelatedRows();
    SendFileListEvent(m_list, EVT_FILE_LIST_SELECTED, event.GetInt());
}

void CFileListSelection::OnDeferredDeselect(wxCommandEvent& event)
{
    SelectRelatedRows();
    SendFileListEvent(m_list, EVT_FILE_LIST_DESELECTED, event.GetInt());
}

} // namespace Orsk::FileManager::View

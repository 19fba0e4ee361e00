/*
 * Keeps running totals of the selected rows by storing what each row added when it was selected.
 * SetSelected measures a row, adds the result to the totals and keeps it; deselecting subtracts
 * that kept measure rather than a new one, so the totals stay right even if the file changed in
 * between. Clear must follow a rebuild or sort, as rows are known by index alone.
 */
#include "orsk/filemanager/view/filelistmodel/selectionsummary.h"

#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"

namespace Orsk::FileManager::View {

void CSelectionSummary::Clear()
{
    m_rows.assign(m_model.GetRowCount(), SRow());
    m_selected = 0;
    m_held = 0;
    m_files = 0;
    m_bytes = 0;
}

CSelectionSummary::SRow CSelectionSummary::Measure(long row) const
{
    SRow measured;
    measured.selected = true;
    // Still counts as a selected row, with no file and no bytes.
    if (row < 0 || static_cast<size_t>(row) >= m_model.GetRowCount())
        return measured;
    const CItem& item = m_model.Row(static_cast<size_t>(row));
    measured.held = !item.IsPlaceholder();
    measured.file = measured.held && !item.IsContinuation();
    if (measured.file)
        measured.bytes = m_model.GetOwner().BlockAlignedSize(static_cast<uint32_t>(item.GetSize()));
    return measured;
}

void CSelectionSummary::Add(const SRow& row)
{
    ++m_selected;
    m_held += row.held ? 1 : 0;
    m_files += row.file ? 1 : 0;
    m_bytes += row.bytes;
}

void CSelectionSummary::Remove(const SRow& row)
{
    --m_selected;
    m_held -= row.held ? 1 : 0;
    m_files -= row.file ? 1 : 0;
    m_bytes -= row.bytes;
}

void CSelectionSummary::SetSelected(long row, bool selected)
{
    if (row < 0)
        return;
    if (static_cast<size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<size_t>(row) + 1);
    SRow& kept = m_rows[static_cast<size_t>(row)];
    if (kept.selected == selected)
        return;
    if (kept.selected)
        Remove(kept);
    kept = selected ? Measure(row) : SRow();
    if (selected)
        Add(kept);
}

void CSelectionSummary::RowChanged(long row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || !m_rows[static_cast<size_t>(row)].selected)
        return;
    // Both calls are needed: SetSelected ignores a state the row already has, so only deselecting
    // first makes it measure again.
    SetSelected(row, false);
    SetSelected(row, true);
}

} // namespace Orsk::FileManager::View

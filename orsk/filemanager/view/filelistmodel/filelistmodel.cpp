/*
 * Turns a partition's files into rows, has the sorter order them and answers the control's
 * questions about cell text and row look. m_items owns the rows, while display indices go through
 * the sorter's pointers to them, so an index into one is not an index into the other. Cell texts
 * are cached by display index and column, which means that a new order or a changed row has to be
 * followed by an invalidation. Setup and features must be in place before Rebuild, since they
 * decide which rows exist.
 */
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"

#include <algorithm>
#include <unordered_set>

#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"
#include "orsk/filemanager/view/filelistmodel/locationkey.h"
#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::FileManager::View {

namespace {

uint64_t RowKey(const CItem& row)
{
    return LocationKey(row.GetBank(), row.GetLocation());
}

// Validity is tested first because GetValue may only be asked of a valid time. The value 0, the
// start of 1970 in UTC, counts as no date.
bool IsTimeSet(const wxDateTime& time)
{
    return time.IsValid() && time.GetValue() != 0;
}

} // namespace

// m_setup and m_features are declared ahead of m_columns and m_statusTexts, so they already exist
// when passed here; keep that member order.
CFileListModel::CFileListModel(IFileListOwner& owner)
    : m_owner(owner), m_columns(owner, m_setup, m_features), m_statusTexts(owner, m_features)
{
}

CFileListModel::~CFileListModel() = default;

bool CFileListModel::SetEnabled(bool enabled)
{
    // Status texts differ between the two states (transfer states only while enabled), and
    // with them the order by status: a disabled list holds that sort back until enabled.
    if (enabled != m_enabled) {
        InvalidateStatusTexts();
        InvalidateTexts();
        m_resortPending = m_resortPending || m_sorter.GetKind() == COLUMN_STATUS;
    }
    // Set before Resort, because a sort by status asks GetStatusText, which passes m_enabled on.
    m_enabled = enabled;
    // While the list is disabled the flag stays set, so a sort that fell due is made up for on
    // enabling.
    if (!m_resortPending || !enabled)
        return false;
    m_resortPending = false;
    Resort();
    return true;
}

CFileListModel::ShownFiles CFileListModel::EveryFile(const CFileMap& files)
{
    ShownFiles shown;
    shown.reserve(files.Size());
    for (const auto& [where, file] : files)
        shown.push_back(file.get());
    return shown;
}

void CFileListModel::Rebuild(const ShownFiles& files, bool organize, bool filtered)
{
    // Leaving the queue view only marks this reset. The transfer states it showed last until the
    // rows are next rebuilt.
    if (m_queueResetPending) {
        m_statusTexts.ForgetCompleted();
        m_queueResetPending = false;
        m_sorter.SetStatusByTransfer(false);
    }
    m_showEmpty = organize && !filtered;
    m_dropHighlight.Clear();

    // The sorter holds plain pointers to the rows, so it lets go of them before the rows are
    // reused or freed.
    m_sorter.ClearRows();
    m_spareItems.swap(m_items);
    m_items.clear();
    std::vector<CItem*> rows;
    rows.reserve(files.size());
    AddFileRows(files, rows);
    // Runs after the file rows are added, since it finds the empty locations by what those rows
    // leave free.
    if (m_showEmpty)
        AddEmptyRows(rows);
    // Frees the old rows that a shorter listing did not take up again.
    m_spareItems.clear();

    m_sorter.SetRows(rows);
    m_textCache.InvalidateAll();

    m_sorter.ResetBankOrder();
    m_sorter.SetCategoryByDisplayOrder(m_features.isSampleLibrary);
    // m_organizeMode still holds the previous mode here, so the location sort is forced only by a
    // rebuild that enters organize mode unfiltered. Assigned earlier, it would keep this branch
    // from ever running.
    if (m_showEmpty && !m_organizeMode)
        m_sorter.SetSort(COLUMN_LOCATION, 0);
    m_organizeMode = organize;

    // Only a disabled list, its status texts in flux, holds the status sort back.
    m_resortPending = m_sorter.GetKind() == COLUMN_STATUS && !m_enabled;
    if (!m_resortPending)
        m_sorter.Sort();
}

CItem* CFileListModel::NewRow(const CFile& file)
{
    if (m_spareItems.empty()) {
        m_items.push_back(std::make_unique<CItem>(file, &m_sorter, this));
    } else {
        m_spareItems.back()->Reset(file);
        m_items.push_back(std::move(m_spareItems.back()));
        m_spareItems.pop_back();
    }
    // The pointer stays good while m_items grows: the vector moves its unique_ptrs, not the rows
    // they own.
    return m_items.back().get();
}

CItem* CFileListModel::NewRow(const SFileLocation& where)
{
    if (m_spareItems.empty()) {
        m_items.push_back(std::make_unique<CItem>(where, &m_sorter, this));
    } else {
        m_spareItems.back()->Reset(where);
        m_items.push_back(std::move(m_spareItems.back()));
        m_spareItems.pop_back();
    }
    return m_items.back().get();
}

// A grouped file at location 8 gives a head at 8 and followers at 9, 10 and 11, each follower
// pointing back to the head through its owner bank and row location 8.
void CFileListModel::AddFileRows(const ShownFiles& files, std::vector<CItem*>& rows)
{
    m_items.reserve(files.size());
    for (const CFile* file : files) {
        CItem* head = NewRow(*file);
        rows.push_back(head);
        const bool grouped = m_features.modelFlag6 && file->GetLocationCount() == 4;
        if (!grouped)
            continue;
        head->SetGroupStart(true);
        for (int32_t i = 0; i < 3; ++i) {
            CItem* follower = NewRow(*file);
            follower->SetLocation(file->GetLocation() + 1 + i);
            follower->SetContinuation(true);
            follower->SetOwnerBank(file->GetBank());
            follower->SetRowLocation(file->GetLocation());
            follower->SetLocationCount(0);
            rows.push_back(follower);
        }
    }
}

// The empty locations are merged into the file rows rather than inserted one by one, so
// that a full organize view of many banks is built in n log n.
void CFileListModel::AddEmptyRows(std::vector<CItem*>& rows)
{
    // Continuation rows are entered too, so the locations a grouped file covers do not show up as
    // empty.
    std::unordered_set<uint64_t> taken;
    taken.reserve(rows.size() * 2);
    for (const CItem* row : rows)
        taken.insert(RowKey(*row));

    const int32_t partition = m_owner.GetPartitionIndex();
    std::vector<CItem*> empty;
    for (const SBankSpan& span : m_setup.banks) {
        // A bank that claims 2000 locations gets empty rows for the first 1024 at most.
        const uint32_t count = std::min(span.locationCount, kMaxBankLocations);
        for (uint32_t location = 0; location < count; ++location) {
            const auto where = static_cast<int32_t>(location);
            // The insertion both tests and marks the location, so a bank named twice in the setup
            // still yields each empty row once.
            if (!taken.insert(LocationKey(span.bank, where)).second)
                continue;
            empty.push_back(NewRow(SFileLocation(partition, span.bank, where)));
        }
    }
    const auto byLocation = [](const CItem* a, const CItem* b) { return RowKey(*a) < RowKey(*b); };
    // The setup may name its banks in any order, whereas the merge below needs its input sorted.
    std::stable_sort(empty.begin(), empty.end(), byLocation);
    std::vector<CItem*> merged;
    merged.reserve(rows.size() + empty.size());
    // Both inputs must be sorted by the same key. For the file rows this rests on the caller
    // passing the files in location order.
    std::merge(rows.begin(), rows.end(), empty.begin(), empty.end(), std::back_inserter(merged), byLocation);
    rows.swap(merged);
}

wxString CFileListModel::GetCellText(long row, long column)
{
    if (row < 0 || static_cast<size_t>(row) >= GetRowCount())
        return "err item";
    if (column < 0 || column >= COLUMN_COUNT)
        return "err col";
    const auto index = static_cast<size_t>(row);
    const int col = static_cast<int>(column);
    if (const wxString* cached = m_textCache.Find(index, col))
        return *cached;
    return m_textCache.Store(index, col, MakeCellText(Row(index), col));
}

// Works in stages, each ruling out a kind of row: a placeholder has only its bank and location, a
// continuation row also has name and info, and the remaining columns are filled for other rows
// alone.
wxString CFileListModel::MakeCellText(const CItem& row, int column)
{
    // The features must carry a formatter before the first cell is asked for, as it is
    // dereferenced whatever the column.
    const IFormatter& formatter = *m_features.formatter;
    switch (column) {
    case COLUMN_BANK:
        return m_columns.IsBankColumnShown() ? m_owner.GetBankLabel(row.GetBank()) : wxString();
    case COLUMN_LOCATION:
        return formatter.FormatLocation(static_cast<uint32_t>(row.GetLocation()));
    default:
        break;
    }
    if (row.IsPlaceholder())
        return wxString();
    switch (column) {
    case COLUMN_NAME:
        return formatter.FormatName(row.GetName());
    case COLUMN_INFO:
        return formatter.FormatInfo(row.GetName());
    default:
        break;
    }
    if (row.IsContinuation())
        return wxString();
    switch (column) {
    case COLUMN_VERSION:
        return m_features.modelFlag4 ? formatter.FormatVersion(static_cast<uint32_t>(row.GetVersion())) : wxString();
    case COLUMN_CATEGORY:
        return m_features.searchCategories ? formatter.FormatCategory(static_cast<uint32_t>(row.GetCategory()))
                                           : wxString();
    case COLUMN_SIZE:
        // Size -1 stands for no size. It is caught here because the unsigned cast below would turn
        // it into 4294967295.
        if (m_setup.hideSize || row.GetSize() == -1)
            return wxString();
        return formatter.FormatSize(m_owner.BlockAlignedSize(static_cast<uint32_t>(row.GetSize())));
    case COLUMN_DATE:
        return m_columns.IsDateColumnShown() && IsTimeSet(row.GetTime()) ? row.GetTime().Format("%c") : wxString();
    case COLUMN_STATUS:
        return GetStatusText(row);
    default:
        return wxString();
    }
}

wxString CFileListModel::GetStatusText(const CItem& row)
{
    return m_statusTexts.Text(row, m_enabled);
}

// The first matching test decides, so the order is the priority: a faulty file shows as an error
// even when it is part of the selection, and a selected file hides its missing dependencies.
CFileListModel::ERowLook CFileListModel::GetRowLook(long row)
{
    if (!m_enabled)
        return LOOK_DISABLED;
    if (m_dropHighlight.Contains(row))
        return LOOK_HIGHLIGHT;
    if (row < 0 || static_cast<size_t>(row) >= GetRowCount())
        return LOOK_NORMAL;
    const CItem& item = Row(static_cast<size_t>(row));
    if (item.IsPlaceholder())
        return LOOK_NORMAL;
    if (item.GetFileStatus() != CFile::FILE_OK)
        return LOOK_ERROR;
    if (!m_owner.GetSelectionText(item).empty())
        return LOOK_HIGHLIGHT;
    if (m_statusTexts.HasMissingDependencies(item))
        return LOOK_MISSING_DEPENDENCY;
    // After the queue view ends, transferred files keep their look until the next Rebuild, while
    // the others go back to normal at once.
    if (!m_queueMode && !m_queueResetPending)
        return LOOK_NORMAL;
    const int32_t flag = item.GetTransferFlag();
    // The range test relies on the transfer flags from queued to completed being numbered without
    // a foreign value between them.
    if ((flag >= CFile::TRANSFER_QUEUED && flag <= CFile::TRANSFER_COMPLETED) || m_statusTexts.IsCompleted(item))
        return LOOK_TRANSFER;
    return m_queueMode ? LOOK_QUEUE : LOOK_NORMAL;
}

// Clears only the text held in the rows. The cell cache may still hold the same text, so
// SetEnabled calls InvalidateTexts as well.
void CFileListModel::InvalidateStatusTexts()
{
    for (const auto& item : m_items)
        item->ClearStatusText();
}

void CFileListModel::SortByColumn(int column)
{
    m_textCache.InvalidateAll();
    m_sorter.ClickColumn(column);
    Resort();
}

void CFileListModel::SortByStatus()
{
    // Choosing the column first makes the following click count as a repeated one, which reverses
    // direction 0 to descending whatever the sort was before.
    m_sorter.SetSort(COLUMN_STATUS, 0);
    SortByColumn(COLUMN_STATUS);
}

void CFileListModel::Resort()
{
    m_sorter.Sort();
    // The cache goes by display index: a row that moved from 3 to 0 would otherwise show the text
    // of the row it displaced.
    m_textCache.InvalidateAll();
}

bool CFileListModel::SetQueueMode(bool on)
{
    const bool changed = on != m_queueMode;
    bool resorted = false;
    m_queueMode = on;
    if (on) {
        m_sorter.SetStatusByTransfer(true);
        if (!m_organizeMode) {
            // When the queue view is turned on twice, the second call finds the transfer order
            // already set and must not save it as the order to return to.
            if (m_sorter.GetKind() != COLUMN_TRANSFER)
                m_sortBeforeQueue = {m_sorter.GetKind(), m_sorter.GetDescending()};
            m_sorter.SetSort(COLUMN_TRANSFER, 0);
            Resort();
            resorted = true;
        }
    } else {
        m_queueResetPending = true;
        // The transfer order has no column, so no arrow to tell it: the list goes back to
        // the order it had before the queue.
        if (m_sorter.GetKind() == COLUMN_TRANSFER) {
            m_sorter.SetSort(m_sortBeforeQueue.kind, m_sortBeforeQueue.descending);
            Resort();
            resorted = true;
        }
    }
    if (resorted || changed)
        m_textCache.InvalidateAll();
    return resorted || changed;
}

void CFileListModel::SetBankOrder(const uint32_t* banks, int count)
{
    // No banks means no order of its own, so the sorter gets an empty map.
    if (banks == nullptr || count == 0) {
        m_sorter.SetLocationMap(nullptr, 0);
        return;
    }
    int values[SItemSorter::kBankOrderCount];
    const int used = std::min(count, SItemSorter::kBankOrderCount);
    for (int i = 0; i < used; ++i)
        values[i] = static_cast<int>(banks[i]);
    m_sorter.SetLocationMap(values, used);
}

int CFileListModel::MapBank(int index) const
{
    // An index outside the table maps to itself, so -1 comes back as -1.
    if (index < 0 || index >= SItemSorter::kBankOrderCount)
        return index;
    return m_sorter.GetBankOrderEntry(index);
}

std::vector<long> CFileListModel::SetTransferPercent(double percent)
{
    // The small addend makes up for floating-point error: 0.29 * 100 gives 28.999999999999996,
    // which would otherwise be cut to 28 instead of 29.
    const auto whole = static_cast<int32_t>(std::clamp(percent, 0.0, 100.0) + 1e-9);
    std::vector<long> changed;
    for (size_t i = 0; i < GetRowCount(); ++i) {
        CItem& row = Row(i);
        if (row.GetTransferFlag() != CFile::TRANSFER_DOWNLOADING || row.GetProgress() == whole)
            continue;
        row.SetProgress(whole);
        // The status text is held twice, in the row and in the cell cache, and both copies have to
        // go for the new percentage to appear.
        row.ClearStatusText();
        m_textCache.InvalidateRow(i);
        changed.push_back(static_cast<long>(i));
    }
    return changed;
}

long CFileListModel::UpdateFile(const CFile& file)
{
    const SFileLocation where = file.GetFileLocation();
    for (size_t i = 0; i < GetRowCount(); ++i) {
        CItem& row = Row(i);
        if (row.GetFileLocation() != where)
            continue;
        auto fresh = std::make_unique<CItem>(file, &m_sorter, this);
        // A head keeps its continuation rows.
        fresh->SetGroupStart(row.IsGroupStart() && m_features.modelFlag6 && file.GetLocationCount() == 4);
        // The display index says nothing about the place in m_items, so the owner is looked up by
        // address.
        const auto owned = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item.get() == &row; });
        // The sorter gets the new pointer before the assignment below destroys the old row; after
        // that, row refers to nothing and must not be used.
        m_sorter.ReplaceRow(static_cast<uint32_t>(i), fresh.get());
        *owned = std::move(fresh);
        m_textCache.InvalidateRow(i);
        return static_cast<long>(i);
    }
    return -1;
}

} // namespace Orsk::FileManager::View

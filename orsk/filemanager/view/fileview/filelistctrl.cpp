/*
 * Shows one partition's files as a virtual list: the toolkit asks for cell texts and row looks as
 * it paints, and both come from the model, so a change there is seen once its rows are repainted.
 * Rebuilding, sorting and switching the queue mode move files to other rows, so each takes the
 * selection by file and location first, changes the model, then selects those files on their new
 * rows. Column widths are settled between the model's widths, those the user dragged and the room
 * in the window. Drops become a bank and location here and are carried out by the owner.
 */
#include "orsk/filemanager/view/fileview/filelistctrl.h"

#include <algorithm>

#include <wx/dataobj.h>
#include <wx/utils.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/fileview/autoselect.h"
#include "orsk/filemanager/view/fileview/cutcelltooltip.h"
#include "orsk/filemanager/view/fileview/filelistcommands.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/filemanager/view/fileview/ifilelistctrl.h"
#include "orsk/filemanager/view/fileview/iparentdragdrop.h"
#include "orsk/filemanager/view/fileview/librariandroptarget.h"
#include "orsk/filemanager/view/fileview/rowdrag.h"
#include "orsk/filemanager/view/fileview/rowlooks.h"
#include "orsk/filemanager/view/fileview/sviewpalette.h"

namespace Orsk::FileManager::View {

namespace {

// Pixels from the top or bottom edge within which a drag scrolls the rows.
constexpr int kScrollMargin = 35;

// SetupColumns also passes indexes past the known columns; they fall to the default and are
// left-aligned.
wxListColumnFormat ColumnAlignment(int column)
{
    switch (column) {
    case COLUMN_LOCATION:
    case COLUMN_SIZE:
        return wxLIST_FORMAT_RIGHT;
    case COLUMN_VERSION:
        return wxLIST_FORMAT_CENTRE;
    default:
        return wxLIST_FORMAT_LEFT;
    }
}

} // namespace

// The owner is dereferenced here, so it must not be null. The helpers take references to the model
// and the selection, which works because the header declares those members first; the reverse
// order at destruction removes the helpers before what they refer to.
CFileListCtrl::CFileListCtrl(IFileListCtrl* owner, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxListView(parent, id, pos, size, style, wxDefaultValidator, "listCtrl"),
      m_owner(owner),
      m_style(style),
      m_model(std::make_unique<CFileListModel>(*owner)),
      m_looks(std::make_unique<CRowLooks>()),
      m_selection(std::make_unique<CFileListSelection>(*this, kListId, *m_model)),
      m_autoSelect(std::make_unique<CAutoSelect>(*this, *m_selection, *m_model)),
      m_commands(std::make_unique<CFileListCommands>(*this, *owner)),
      m_rowDrag(std::make_unique<CRowDrag>(*this, *owner))
{
    m_looks->Apply(GetFont(), GetParent()->GetBackgroundColour());
    m_dropTarget = new CLibrarianDropTarget(*this);
    SetDropTarget(m_dropTarget);
    UpdateSortIndicators();
    BindEvents();
}

CFileListCtrl::~CFileListCtrl()
{
    // wxWidgets keeps a record of the window holding the mouse, so a list destroyed in the middle
    // of a drag has to give the capture back first.
    if (HasCapture())
        ReleaseMouse();
}

// The handlers bound with kListId hear the list's own events by its window id, so the list has to
// be created under that id, the constructor's default, for them to run.
void CFileListCtrl::BindEvents()
{
    Bind(wxEVT_LIST_COL_CLICK, &CFileListCtrl::OnHeaderClick, this, kListId);
    Bind(wxEVT_LIST_COL_BEGIN_DRAG, &CFileListCtrl::OnColumnBeginDrag, this, kListId);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CFileListCtrl::OnItemActivated, this, kListId);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CFileListCtrl::OnSysColourChanged, this);
    Bind(wxEVT_SIZE, &CFileListCtrl::OnSize, this);
    Bind(wxEVT_LIST_COL_END_DRAG, &CFileListCtrl::OnColumnEndDrag, this, kListId);
    // Mouse events do not travel up to a parent window, so the tooltip has to listen on the child
    // window that draws the rows.
    GetRowsWindow()->Bind(wxEVT_MOTION, CCutCellTooltip(*this));
}

wxString CFileListCtrl::OnGetItemText(long item, long column) const
{
    return m_model->GetCellText(item, column);
}

wxItemAttr* CFileListCtrl::OnGetItemAttr(long item) const
{
    return m_looks->For(m_model->GetRowLook(item));
}

// A row without a rectangle, such as one past the end, is left alone. The background is not erased
// first, which keeps a row that changes often from flickering.
void CFileListCtrl::RefreshRow(long row)
{
    wxRect bounds;
    if (GetItemRect(row, bounds))
        RefreshRect(bounds, false);
}

void CFileListCtrl::RefreshRows(long first, long last)
{
    wxRect top;
    wxRect bottom;
    if (!GetItemRect(first, top) || !GetItemRect(last, bottom))
        return;
    // GetBottom is the last pixel inside a rectangle, hence the 1 added. Rows 20 high with the
    // first at 40 and the last at 80 give 99 - 40 + 1 = 60, three whole rows.
    RefreshRect(wxRect(top.x, top.y, top.width, bottom.GetBottom() - top.y + 1), false);
}

void CFileListCtrl::RefreshAllRows()
{
    const long count = static_cast<long>(m_model->GetRowCount());
    // An empty list has no range of rows to name, and the whole window must be painted to wipe the
    // rows shown before.
    if (count == 0)
        Refresh();
    else
        RefreshItems(0, count - 1);
}

void CFileListCtrl::SetupColumns(const wxArrayString& titles)
{
    const int count = static_cast<int>(titles.size());
    // With the same number of columns they are rewritten where they stand, since deleting them
    // would lose the widths the user gave them.
    const bool inPlace = GetColumnCount() == count;
    if (!inPlace)
        DeleteAllColumns();
    for (int i = 0; i < count; ++i) {
        int width = i < COLUMN_COUNT ? DpiScale(m_model->GetColumns().GetColumnWidth(i)) : GetClientSize().x / count;
        if (!inPlace) {
            InsertColumn(i, titles[static_cast<size_t>(i)], ColumnAlignment(i), width);
            continue;
        }
        // A shown column keeps the width the user gave it.
        const int present = GetColumnWidth(i);
        // Width 0 hides a column, so the present width wins only when neither side is 0. With 120
        // from the model and 140 on screen the column stays at 140; with 0 from the model it is
        // hidden; with 0 on screen it appears at 120.
        if (width != 0 && present != 0)
            width = present;
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_WIDTH);
        item.SetText(titles[static_cast<size_t>(i)]);
        item.SetAlign(ColumnAlignment(i));
        item.SetWidth(width);
        SetColumn(i, item);
    }
}

void CFileListCtrl::FitStatusColumn()
{
    const int count = GetColumnCount();
    if (count <= COLUMN_STATUS)
        return;
    // The recorded widths belong to column positions, so another number of columns makes them
    // meaningless and all go back to -1, not sized by the user.
    if (m_wantedWidths.size() != static_cast<size_t>(count))
        m_wantedWidths.assign(static_cast<size_t>(count), -1);
    std::vector<int> wanted;
    for (int column = 0; column < count; ++column) {
        // A column the user has not sized wants its width for this partition.
        const int given = m_wantedWidths[static_cast<size_t>(column)];
        const int standard = column < COLUMN_COUNT ? DpiScale(m_model->GetColumns().GetColumnWidth(column)) : 0;
        // A width of 0 from the model overrides a recorded one, so a column hidden for this
        // partition stays hidden. Recorded widths are already in screen pixels and are not scaled
        // again.
        wanted.push_back(given >= 0 && standard != 0 ? given : standard);
    }
    const std::vector<int> widths = CFileListColumns::FitWidths(wanted, GetClientSize().x, DpiScale(kStatusShownWidth),
                                                                DpiScale(kNameMinWidth), DpiScale(kOtherMinWidth));
    // Status and the columns after it are not resized here. Widths that already fit are skipped to
    // spare the list a needless layout.
    for (int column = 0; column < COLUMN_STATUS; ++column)
        if (widths[static_cast<size_t>(column)] != GetColumnWidth(column))
            SetColumnWidth(column, widths[static_cast<size_t>(column)]);
}

void CFileListCtrl::OnSize(wxSizeEvent& event)
{
    // Skipped so that the toolkit's own size handling, which lays out header and rows, still runs.
    event.Skip();
    FitStatusColumn();
}

void CFileListCtrl::OnColumnEndDrag(wxListEvent& event)
{
    event.Skip();
    // The width the user gives a column is the one a wider list goes back to.
    const auto column = static_cast<size_t>(event.GetColumn());
    // A column of -1 turns into the largest size_t and fails this test too, so nothing is written
    // outside the vector.
    if (column < m_wantedWidths.size())
        m_wantedWidths[column] = GetColumnWidth(event.GetColumn());
}

void CFileListCtrl::UpdateSortIndicators()
{
    const int sortColumn = m_model->GetSortColumn();
    for (int i = 0; i < GetColumnCount(); ++i) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        GetColumn(i, item);
        bool changed = false;
        const wxString title = CFileListColumns::DecorateTitle(item.GetText(), i, m_model->GetSortColumn(),
                                                               m_model->GetSortDirection(), changed);
        // The title is read back from the header and may still carry an old sort mark. Other
        // columns are rewritten only if their text changed; the sort column is rewritten every
        // time.
        if (i != sortColumn && !changed)
            continue;
        // GetColumn has filled the item, so the mask is set again to have SetColumn write the
        // title alone and leave width and alignment as they are.
        item.SetMask(wxLIST_MASK_TEXT);
        item.SetText(title);
        SetColumn(i, item);
        if (i == sortColumn)
            Refresh();
    }
}

void CFileListCtrl::Rebuild(const wxArrayString& titles, const CFileMap& files, bool organize, bool filtered)
{
    Rebuild(titles, CFileListModel::EveryFile(files), organize, filtered);
}

void CFileListCtrl::Rebuild(const wxArrayString& titles, const CFileListModel::ShownFiles& files, bool organize,
                            bool filtered)
{
    // Painting is held until Thaw, so the steps between, with rows, columns and selection briefly
    // out of step, do not show. An early return added here would have to thaw the list as well.
    Freeze();
    m_selection->SetKeptTopRow(GetTopItem());
    // The toolkit keeps row numbers selected, and new or gone files move the rows under them:
    // the selection is taken by its files and locations and made again on the new rows. A
    // list that does not keep its selection drops it, rather than leave it on other files.
    std::vector<SFileLocation> saved;
    if (m_selection->IsKeepSelection())
        m_selection->GetSelectedLocations(saved);
    else if (GetSelectedItemCount() > 0)
        m_selection->ReplaceSelection({}, false);

    const bool showEmpty = organize && !filtered;
    // Starting from the style given at construction, not the present one, lets the row rules
    // disappear again when organize mode ends or a filter is set.
    const long style = m_style | (showEmpty ? wxLC_HRULES : 0);
    if (style != GetWindowStyleFlag())
        SetWindowStyleFlag(style);

    // The model goes first because the column widths, the row count and the sort marks below are
    // all read from it.
    m_model->Rebuild(files, organize, filtered);
    SetupColumns(titles);
    const long count = static_cast<long>(m_model->GetRowCount());
    m_selection->SetRowCount(count);
    UpdateSortIndicators();
    // While a sort is held back, repainting is left to Enable, which does it once the model has
    // caught up.
    if (!m_model->IsResortPending())
        RefreshAllRows();

    if (saved.empty()) {
        if (count > 0) {
            // EnsureVisible scrolls no further than it must, so going to the end first makes the
            // kept row come in at the top. With 100 rows, 20 to a page and row 30 kept, rows 80 to
            // 99 show first, then row 30 heads the page. If only 25 rows remain, the clamp picks
            // row 24.
            EnsureVisible(count - 1);
            EnsureVisible(std::clamp(m_selection->GetKeptTopRow(), 0L, count - 1));
        }
    } else {
        // The rows may have gone with the selection's record in the toolkit's list.
        m_selection->ReplaceSelection(FindRows(*m_model, saved), true);
    }

    if (m_model->GetColumns().IsBankColumnShown()) {
        SetColumnWidth(COLUMN_BANK, wxLIST_AUTOSIZE_USEHEADER);
        // Sizing by content may leave the column narrower than its default width, which serves as
        // the lower limit.
        if (GetColumnWidth(COLUMN_BANK) < DpiScale(CFileListColumns::GetDefaultColumnWidth(COLUMN_BANK)))
            SetColumnWidth(COLUMN_BANK, DpiScale(CFileListColumns::GetDefaultColumnWidth(COLUMN_BANK)));
        // The banks' names decide the width this column wants.
        m_wantedWidths.resize(static_cast<size_t>(std::max(GetColumnCount(), 0)), -1);
        // Recorded before FitStatusColumn runs, which would otherwise start from the model's width
        // for this column.
        m_wantedWidths[COLUMN_BANK] = GetColumnWidth(COLUMN_BANK);
    }
    FitStatusColumn();
    Thaw();
}

void CFileListCtrl::UpdateFile(const CFile& file)
{
    // The model answers with the file's row; a negative one means there is no row to repaint, and
    // the selection is not told.
    const long row = m_model->UpdateFile(file);
    if (row >= 0) {
        m_selection->RowChanged(row);
        RefreshRow(row);
    }
}

void CFileListCtrl::ShowTransferPercent(double percent)
{
    for (const long row : m_model->SetTransferPercent(percent))
        RefreshRow(row);
}

void CFileListCtrl::SetQueueMode(bool on)
{
    // The download queue sorts the rows by their transfers: the selection follows its files.
    std::vector<SFileLocation> saved;
    // Read before the mode changes, because afterwards the same row numbers may stand for other
    // files.
    m_selection->GetSelectedLocations(saved);
    if (!m_model->SetQueueMode(on))
        return;
    UpdateSortIndicators();
    if (!saved.empty())
        m_selection->ReselectLocations(saved);
    Refresh(false);
}

void CFileListCtrl::SortByColumn(int column)
{
    // With every row selected, every row stays selected: only the files first and last in
    // the old order are looked for on the new rows, not each of thousands of selected files.
    const auto count = static_cast<long>(m_model->GetRowCount());
    // The list's own count must match the model's as well, or the selected rows could not be taken
    // for the whole model. With 5000 files selected, two lookups then replace 5000.
    const bool everyRow = count > 0 && GetItemCount() == count && GetSelectedItemCount() == count;
    std::vector<SFileLocation> saved;
    if (everyRow)
        saved = {m_model->Row(0).GetFileLocation(), m_model->Row(static_cast<size_t>(count - 1)).GetFileLocation()};
    else
        m_selection->GetSelectedLocations(saved);
    m_model->SortByColumn(column);
    UpdateSortIndicators();
    RefreshAllRows();
    if (everyRow)
        m_selection->KeepEveryRow(FindRow(*m_model, saved.front()), FindRow(*m_model, saved.back()));
    else
        m_selection->ReselectLocations(saved);
    // The new sort mark in the header has the toolkit lay the rows out again when it is next
    // idle, which painted them all a second time after the frame that showed the new order:
    // laid out and painted now, they are painted once.
    Update();
}

void CFileListCtrl::SortByStatus()
{
    // Setting the column and direction first makes the sort below start from the same state,
    // whatever the list was sorted by before.
    m_model->GetSorter().SetSort(COLUMN_STATUS, 0);
    SortByColumn(COLUMN_STATUS);
}

bool CFileListCtrl::Enable(bool enable)
{
    // A sort held back while the list was disabled moves the rows: the selection follows its
    // files.
    std::vector<SFileLocation> saved;
    // The selection is read before SetEnabled can move the rows, and only in the two cases where
    // enabling may sort them: a sort held back, or rows ordered by a status.
    if (enable && (m_model->IsResortPending() || m_model->GetSortColumn() == COLUMN_STATUS))
        m_selection->GetSelectedLocations(saved);
    const bool result = wxListView::Enable(enable);
    Freeze();
    if (m_model->SetEnabled(enable)) {
        RefreshAllRows();
        m_selection->ReselectLocations(saved);
    }
    Thaw();
    // The space below the rows greys out with the rows.
    SetBackgroundColour(enable ? wxNullColour : wxColour(240, 240, 240));
    Refresh(false);
    return result;
}

// The main window's class is only forward declared in the toolkit's public header, so it cannot be
// converted to wxWindow and is matched by address among the children. Without a match the list
// itself serves.
wxWindow* CFileListCtrl::GetRowsWindow() const
{
    // The rows have a window of their own below the header; drops arrive in its
    // coordinates.
    for (wxWindow* child : GetChildren())
        if (static_cast<void*>(child) == static_cast<void*>(m_mainWin))
            return child;
    return const_cast<CFileListCtrl*>(this);
}

wxFont CFileListCtrl::GetRowFont(long row) const
{
    const wxItemAttr* look = OnGetItemAttr(row);
    return look != nullptr && look->HasFont() ? look->GetFont() : GetFont();
}

long CFileListCtrl::HitRow(wxCoord x, wxCoord y) const
{
    int flags = 0;
    const long row = const_cast<CFileListCtrl*>(this)->HitTest(wxPoint(x, y), flags);
    // The flag is a mask of icon, label and state icon, and a hit on one of them is enough. Other
    // points give -1.
    if (row < 0 || row >= GetItemCount() || (flags & wxLIST_HITTEST_ONITEM) == 0)
        return -1;
    return row;
}

void CFileListCtrl::ClearDropHighlight()
{
    // The range is read before it is reset, since the old rows still need repainting: first 5 and
    // count 3 repaint rows 5 to 7.
    const long first = m_model->GetDropHighlight().GetFirst();
    if (first < 0)
        return;
    const long last = first + m_model->GetDropHighlight().GetCount() - 1;
    m_model->GetDropHighlight().Set(-1, 0);
    RefreshRows(first, last);
}

wxDragResult CFileListCtrl::OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested)
{
    (void)x;
    const long count = GetItemCount();
    const long top = GetTopItem();
    if (count > 0) {
        if (y < kScrollMargin) {
            EnsureVisible(top > 0 ? top - 1 : 0);
        } else if (y > GetRowsWindow()->GetClientSize().y - kScrollMargin) {
            // Each call near an edge scrolls by one row. With top row 40 and 20 rows to a page the
            // last shown is 59, so row 60 is brought in, unless the list ends there.
            const long lastShown = std::min(top + GetCountPerPage() - 1, count - 1);
            if (lastShown + 1 < count)
                EnsureVisible(lastShown + 1);
        }
    }

    const bool pageDragging = m_parentDragDrop != nullptr && m_parentDragDrop->IsDragging();
    const long marked = pageDragging ? m_parentDragDrop->GetDragCount() : 1;
    if (m_model->IsOrganizeMode()) {
        // Column position 1 stands in for the pointer's x, so the whole width of a row counts as
        // that row.
        const long row = HitRow(1, y);
        if (row < 0) {
            ClearDropHighlight();
            return wxDragNone;
        }
        // The toolkit calls this repeatedly during a drag; while the pointer stays on the first
        // marked row nothing is repainted.
        if (row != m_model->GetDropHighlight().GetFirst()) {
            ClearDropHighlight();
            // A run that would pass the end gets no highlight: row 98 with 3 files in a list of
            // 100 gives 101.
            if (row + marked <= count) {
                m_model->GetDropHighlight().Set(row, marked);
                RefreshRows(row, row + marked - 1);
            }
        }
    }
    if (!pageDragging)
        return wxDragCopy;
    // Within the page a drag moves; Ctrl asks for copies. The toolkit here suggests a copy
    // for a drag without any key, so the key itself decides.
    return suggested == wxDragCopy && wxGetKeyState(WXK_CONTROL) && m_model->GetSetup().canDuplicateOnDrop
               ? wxDragCopy
               : wxDragMove;
}

void CFileListCtrl::OnLeave()
{
    ClearDropHighlight();
}

CFileListCtrl::SFileLocation CFileListCtrl::DropTarget(long row) const
{
    const int partition = m_owner->GetPartitionIndex();
    if (row >= 0) {
        const CItem& item = m_model->Row(static_cast<size_t>(row));
        return SFileLocation(partition, item.GetBank(), item.GetLocation());
    }
    // Away from the rows, location -1 names no particular place, and the bank is -1 too unless one
    // of several banks is being shown.
    const bool anyBank = m_owner->IsAllBanksShown() || m_owner->IsSingleBank();
    return SFileLocation(partition, anyBank ? -1 : m_owner->GetCurrentBank(), -1);
}

wxDragResult CFileListCtrl::OnDropFiles(wxCoord x, wxCoord y, const wxFileDataObject& files, wxDragResult suggested)
{
    ClearDropHighlight();
    const bool organize = m_model->IsOrganizeMode();
    // Organize mode ignores x just as OnDragOver does, so the drop lands on the row that was
    // highlighted. Otherwise a miss is allowed, and DropTarget receives -1.
    const long row = organize ? HitRow(1, y) : HitRow(x, y);
    if (organize && row < 0)
        return wxDragNone;
    return m_owner->OnFilesDropped(DropTarget(row), files.GetFilenames(), suggested);
}

wxDragResult CFileListCtrl::OnDropIDs(wxCoord x, wxCoord y, const IDListDataObject& ids, wxDragResult suggested)
{
    ClearDropHighlight();
    const bool organize = m_model->IsOrganizeMode();
    const long row = organize ? HitRow(1, y) : HitRow(x, y);
    // In organize mode each drop needs a definite location, so one below the last row is refused
    // before the owner hears of it.
    if (organize && row < 0)
        return wxDragNone;
    return m_owner->OnIdListDropped(DropTarget(row), ids, suggested);
}

void CFileListCtrl::OnHeaderClick(wxListEvent& event)
{
    // A click on the header beyond the last column reports -1 and must not reach the sort.
    if (event.GetColumn() >= 0)
        SortByColumn(event.GetColumn());
}

void CFileListCtrl::OnColumnBeginDrag(wxListEvent& event)
{
    // A veto keeps the toolkit from starting the resize, so no end of drag follows to record a
    // width.
    if (!m_model->GetColumns().IsColumnResizable(event.GetColumn()))
        event.Veto();
    else
        event.Skip();
}

void CFileListCtrl::OnItemActivated(wxListEvent& event)
{
    // The event is queued, so the owner acts after the toolkit has finished with the activation.
    if (m_model->GetFeatures().protocolAbove3)
        PostFileListEvent(*this, EVT_FILE_LIST_SELECT_IN_INSTRUMENT, static_cast<int>(event.GetIndex()));
}

void CFileListCtrl::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    // The shared palette is refilled before the row looks are applied again with the list's font
    // and the parent's new background.
    GetViewPalette().Fill();
    m_looks->Apply(GetFont(), GetParent()->GetBackgroundColour());
    event.Skip();
}

} // namespace Orsk::FileManager::View

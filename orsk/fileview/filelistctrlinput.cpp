// What the user does with a file list: selecting, keys, Auto Select, the context menu and
// dragging rows. Every command becomes an event for the owner; the list changes nothing
// on the instrument itself.
#include <utility>

#include <wx/menu.h>

#include "orsk/depinfo/depinfo.h"
#include "orsk/fileview/dropsource.h"
#include "orsk/filelistmodel/efilelistmenuid.h"
#include "orsk/fileview/filelistctrl.h"
#include "orsk/fileview/filelistevents.h"
#include "orsk/filelistmodel/filelistmenu.h"
#include "orsk/filelistmodel/rowselection.h"
#include "orsk/fileview/idlistdataobject.h"
#include "orsk/fileview/ifilelistctrl.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/partition/sbanklayout.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager::View {

namespace {

// Builds the wx menu from the plain item list by recursion, one level of submenu per call. An item
// becomes a submenu when it has children or when its id is -1, so a submenu without entries still
// shows its label. The enabled flag is applied to plain items and not to submenus.
void FillMenu(wxMenu& menu, const std::vector<SMenuItem>& items)
{
    for (const SMenuItem& item : items) {
        if (item.separator) {
            menu.AppendSeparator();
        } else if (!item.submenu.empty() || item.id == -1) {
            // The submenu is allocated bare because the parent menu takes ownership of it on
            // AppendSubMenu and deletes it with itself.
            auto* submenu = new wxMenu;
            FillMenu(*submenu, item.submenu);
            menu.AppendSubMenu(submenu, item.label);
        } else {
            menu.Append(item.id, item.label);
            menu.Enable(item.id, item.enabled);
        }
    }
}

} // namespace

void CFileListCtrl::BindEvents()
{
    // The list events are filtered by kListId, so events of the same type coming up from another
    // child window do not reach these handlers.
    Bind(wxEVT_LIST_COL_CLICK, &CFileListCtrl::OnHeaderClick, this, kListId);
    Bind(wxEVT_LIST_BEGIN_DRAG, &CFileListCtrl::OnBeginDrag, this, kListId);
    Bind(wxEVT_LIST_COL_BEGIN_DRAG, &CFileListCtrl::OnColumnBeginDrag, this, kListId);
    // A right click on a row stops at the list; the context-menu event follows.
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [](wxListEvent&) {}, kListId);
    // Focus and selection share one handler, so a single click or arrow key can lead to two
    // notifications, one for each event.
    Bind(wxEVT_LIST_ITEM_FOCUSED, &CFileListCtrl::OnItemSelected, this, kListId);
    Bind(wxEVT_LIST_ITEM_SELECTED, &CFileListCtrl::OnItemSelected, this, kListId);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &CFileListCtrl::OnItemDeselected, this, kListId);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CFileListCtrl::OnItemActivated, this, kListId);
    // These two events are posted by NotifySelection to this same control. They return here once
    // the list has finished with the change that caused them.
    Bind(EVT_FILE_LIST_SELECT_LATER, &CFileListCtrl::OnDeferredSelect, this);
    Bind(EVT_FILE_LIST_DESELECT_LATER, &CFileListCtrl::OnDeferredDeselect, this);
    // Both ranges include their ends, so the order of the ids in the enum matters: an id placed
    // between the ends also arrives at OnMenu, which skips those it does not know.
    Bind(wxEVT_MENU, &CFileListCtrl::OnMenu, this, MENU_UPLOAD, MENU_RESTORE);
    Bind(wxEVT_MENU, &CFileListCtrl::OnMenu, this, MENU_RELINK_DEPENDENCY, MENU_RELINK_DEPENDENCY_LAST);
    Bind(wxEVT_CONTEXT_MENU, &CFileListCtrl::OnContextMenu, this);
    Bind(wxEVT_CHAR, &CFileListCtrl::OnChar, this);
    Bind(wxEVT_TIMER, &CFileListCtrl::OnTimer, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CFileListCtrl::OnSysColourChanged, this);
    // The mouse reaches the window of the rows, not the list around it.
    wxWindow* rows = GetRowsWindow();
    // Right button down has a handler of its own and is left out of the list below, so OnMouse
    // does not see it.
    rows->Bind(wxEVT_RIGHT_DOWN, &CFileListCtrl::OnRightDown, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_UP,
                                   wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK,
                                   wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
    {
        rows->Bind(type, &CFileListCtrl::OnMouse, this);
        // While it shows a refusal the list holds the mouse itself.
        Bind(type, &CFileListCtrl::OnMouse, this);
    }
}

// Queues the event, so the owner handles it after the current handler has returned. The event must
// come from the heap because QueueEvent takes ownership of it. The value is passed both as the
// event id and as its integer.
void CFileListCtrl::Post(wxEventType type, int value)
{
    auto* event = new wxCommandEvent(type, value);
    event->SetInt(value);
    event->SetEventObject(this);
    GetEventHandler()->QueueEvent(event);
}

// Delivers the event at once: the owner's handler has run by the time this returns, which is why
// the event can live on the stack. Use Post where the list must finish its own work first.
void CFileListCtrl::Send(wxEventType type, int value)
{
    wxCommandEvent event(type, value);
    event.SetInt(value);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

// Where a file may take four locations, the owner hears of a change only once the whole
// file is selected: the notification waits until the list has added the file's other rows.
void CFileListCtrl::NotifySelection(bool selected, long row)
{
    // The deferred events go back to this control, where OnDeferredSelect or OnDeferredDeselect
    // completes the selection and then sends the event meant for the owner. Without multi-location
    // files there is nothing to complete and the owner is told directly.
    const int value = static_cast<int>(row);
    if (m_model->HasMultiLocationFiles())
        Post(selected ? EVT_FILE_LIST_SELECT_LATER : EVT_FILE_LIST_DESELECT_LATER, value);
    else
        Send(selected ? EVT_FILE_LIST_SELECTED : EVT_FILE_LIST_DESELECTED, value);
}

// m_quietSelection is set while the code itself changes rows. Without this test a command such as
// SelectAll could notify the owner row by row.
void CFileListCtrl::OnItemSelected(wxListEvent& event)
{
    if (!m_quietSelection)
        NotifySelection(true, event.GetIndex());
}

void CFileListCtrl::OnItemDeselected(wxListEvent& event)
{
    if (!m_quietSelection)
        NotifySelection(false, event.GetIndex());
}

// Adds the remaining rows of the selected files first and tells the owner afterwards, so a handler
// that reads the selection finds it complete. The flag keeps the added rows from posting further
// deferred events, which would bring control back here. The row sent on is the one from the
// original event.
void CFileListCtrl::OnDeferredSelect(wxCommandEvent& event)
{
    m_quietSelection = true;
    SelectRelatedRows();
    m_quietSelection = false;
    Send(EVT_FILE_LIST_SELECTED, event.GetInt());
}

void CFileListCtrl::OnDeferredDeselect(wxCommandEvent& event)
{
    m_quietSelection = true;
    SelectRelatedRows();
    m_quietSelection = false;
    Send(EVT_FILE_LIST_DESELECTED, event.GetInt());
}

// Takes the current selection, lets CRowSelection work out which rows belong with it, selects
// those and returns how many there were. It does not touch m_quietSelection, so the callers have
// to set it around the call.
int CFileListCtrl::SelectRelatedRows()
{
    std::vector<long> selected;
    GetSelectedRows(selected);
    const std::vector<long> added = CRowSelection(*m_model, std::move(selected)).RelatedRows();
    SelectRows(added, true);
    return static_cast<int>(added.size());
}

// The rows change with the list's own notifications held back, and the owner hears once,
// of the last row, when anything changed.
void CFileListCtrl::SelectAll()
{
    const long count = GetItemCount();
    // With an empty list or everything already selected nothing would change, so the owner gets no
    // event.
    if (count == 0 || GetSelectedItemCount() == count)
        return;
    m_quietSelection = true;
    // Row -1 makes SetItemState apply to all items of the list.
    SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_quietSelection = false;
    NotifySelection(true, count - 1);
}

void CFileListCtrl::DeselectAll()
{
    const long count = GetItemCount();
    if (count == 0 || GetSelectedItemCount() == 0)
        return;
    m_quietSelection = true;
    SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    m_quietSelection = false;
    NotifySelection(false, count - 1);
}

// Swaps selected and unselected rows with one notification. With five rows of which 0 and 2 are
// selected, rows becomes 1, 3, 4 and the owner hears of a selection at row 4. If all five were
// selected, rows is empty and the owner hears of a deselection at row 4.
void CFileListCtrl::InvertSelection()
{
    const long count = GetItemCount();
    if (count == 0)
        return;
    // The unselected rows are gathered before anything changes, because clearing the selection
    // below destroys the information they are derived from.
    std::vector<long> rows;
    for (long row = 0; row < count; ++row)
        if (!IsSelected(row))
            rows.push_back(row);
    m_quietSelection = true;
    SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    for (const long row : rows)
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_quietSelection = false;
    NotifySelection(!rows.empty(), rows.empty() ? count - 1 : rows.back());
}

// Appends to the vector without clearing it. Row numbers of the list index the model directly, so
// both must hold the same rows in the same order whenever this runs.
void CFileListCtrl::GetSelectedLocations(std::vector<SFileLocation>& locations) const
{
    const int partition = m_owner->GetPartitionIndex();
    for (long row = GetFirstSelected(); row != -1; row = GetNextSelected(row)) {
        const CItem& item = m_model->Row(static_cast<size_t>(row));
        locations.emplace_back(partition, item.GetBank(), item.GetLocation());
    }
}

uint64_t CFileListCtrl::GetSelectedStorageSize() const
{
    std::vector<long> selected;
    GetSelectedRows(selected);
    return CRowSelection(*m_model, std::move(selected)).StorageSize();
}

// The keyboard and the menu commands both ask this before they post a delete, so the same rule
// holds whichever way the user takes.
bool CFileListCtrl::CanDeleteSelection() const
{
    std::vector<long> selected;
    GetSelectedRows(selected);
    return CRowSelection(*m_model, std::move(selected)).CanDelete();
}

bool CFileListCtrl::CanRelinkSelection() const
{
    std::vector<long> selected;
    GetSelectedRows(selected);
    return CRowSelection(*m_model, std::move(selected)).CanRelink();
}

bool CFileListCtrl::CanReplaceSelection() const
{
    std::vector<long> selected;
    GetSelectedRows(selected);
    return CRowSelection(*m_model, std::move(selected)).CanReplace();
}

// A case that returns keeps the key from the list, while one that breaks reaches Skip and lets the
// list react as well.
void CFileListCtrl::OnChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_DELETE:
    case WXK_BACK:
        // In queue mode the delete key removes from the queue and the setup's canDelete is not
        // consulted; otherwise both that setting and the selection must allow it. The key is
        // consumed even when nothing is posted.
        if (m_model->IsQueueMode()) {
            if (CanDeleteSelection())
                Post(EVT_FILE_LIST_DELETE_FROM_QUEUE, 0);
        } else if (m_model->GetSetup().canDelete && CanDeleteSelection()) {
            Post(EVT_FILE_LIST_DELETE, 0);
        }
        return;
    case WXK_ESCAPE:
        DeselectAll();
        // DeselectAll is silent when nothing was selected. This extra event makes sure the owner
        // hears of Escape in that case too.
        Post(EVT_FILE_LIST_DESELECTED, 0);
        break;
    case WXK_F5:
        Post(EVT_FILE_LIST_REFRESH, 0);
        return;
    case WXK_UP:
    case WXK_DOWN:
        // With Ctrl, Shift or Alt held the arrow keys are left entirely to the list. The list
        // moves its row after Skip below, so StartAutoSelect still sees the old position and needs
        // the direction to find the new one.
        if (!event.ControlDown() && !event.ShiftDown() && !event.AltDown())
            StartAutoSelect(event.GetKeyCode() == WXK_DOWN);
        break;
    default:
        break;
    }
    event.Skip();
}

// Takes ownership of the timer and makes this control its owner, which is what routes the ticks to
// OnTimer. The timer must not be null, and it has to be set before Auto Select can start, since
// StartAutoSelect uses it unchecked.
void CFileListCtrl::SetAutoSelectTimer(std::unique_ptr<wxTimer> timer)
{
    m_autoSelectTimer = std::move(timer);
    m_autoSelectTimer->SetOwner(this);
}

// Only the last key of a quick series counts: each one starts the delay again.
void CFileListCtrl::StartAutoSelect(bool down)
{
    if (!m_autoSelect || !m_model->GetFeatures().protocolAbove3)
        return;
    std::vector<long> rows;
    GetSelectedRows(rows);
    // Without a selection the focused row serves as the starting point. If there is no focus
    // either, the row list goes on empty.
    if (rows.empty() && GetFocusedItem() != -1)
        rows.push_back(GetFocusedItem());
    const long target = CRowSelection(*m_model, std::move(rows)).AutoSelectTarget(down);
    if (target < 0)
        return;
    m_autoSelectRow = target;
    // Starting a running one-shot timer begins its delay anew. If the system gives no timer, the
    // handler is called directly, so the command goes out without the delay and is not lost.
    if (!m_autoSelectTimer->Start(kAutoSelectDelayMs, wxTIMER_ONE_SHOT)) {
        wxTimerEvent now(*m_autoSelectTimer);
        OnTimer(now);
    }
}

// Posts -1 in place of a row, unlike OnItemActivated, which passes the activated row. The enabled
// state is tested again because the control may have been disabled while the delay ran.
void CFileListCtrl::OnTimer(wxTimerEvent&)
{
    m_autoSelectRow = kNoAutoSelectRow;
    if (IsEnabled() && m_model->GetFeatures().protocolAbove3)
        Post(EVT_FILE_LIST_SELECT_IN_INSTRUMENT, -1);
}

void CFileListCtrl::OnItemActivated(wxListEvent& event)
{
    if (m_model->GetFeatures().protocolAbove3)
        Post(EVT_FILE_LIST_SELECT_IN_INSTRUMENT, static_cast<int>(event.GetIndex()));
}

// On a row the click is passed on, so the list handles it and the context-menu event follows.
// Beside the rows the selection is dropped first, so that the menu is built for an empty
// selection.
void CFileListCtrl::OnRightDown(wxMouseEvent& event)
{
    if (HitRow(event.GetX(), event.GetY()) >= 0) {
        event.Skip();
        return;
    }
    DeselectAll();
    // The click is given relative to the rows window and PopupMenu expects a point relative to the
    // list, so it is converted by way of the screen.
    ShowContextMenu(ScreenToClient(GetRowsWindow()->ClientToScreen(event.GetPosition())));
}

void CFileListCtrl::OnMouse(wxMouseEvent& event)
{
    if (event.LeftUp() && m_refusalCapture) {
        // Releasing a mouse that is not held is an error in wxWidgets, and the capture may already
        // have gone elsewhere.
        if (HasCapture())
            ReleaseMouse();
        SetCursor(*wxSTANDARD_CURSOR);
        m_refusalCapture = false;
    }
    // Any mouse event that arrives with the left button up ends the drag state.
    if (m_isDragging && !event.LeftIsDown()) {
        m_isDragging = false;
        m_dragCount = 0;
    }
    event.Skip();
}

void CFileListCtrl::OnContextMenu(wxContextMenuEvent& event)
{
    const wxPoint at = event.GetPosition();
    // A mouse click brings screen coordinates, while the menu key brings wxDefaultPosition.
    if (at != wxDefaultPosition) {
        ShowContextMenu(ScreenToClient(at));
        return;
    }
    // The menu key: at the first selected row, and not at all without a selection.
    const long first = GetFirstSelected();
    wxRect rect;
    if (first != -1 && GetItemRect(first, rect))
        ShowContextMenu(rect.GetTopLeft());
}

// The slot is an index both into the file's dependencies and into the entries of the bank layout,
// so the two have to run in the same order. Anything that prevents the lookup gives the fixed
// text, and several selected files give one common text because their dependencies may differ.
wxString CFileListCtrl::DependencyItemText(const std::vector<long>& selected, int slot) const
{
    if (selected.size() > 1)
        return "(For entire selection)";
    const Product::CProductBase* product = Product::GetProduct();
    ICommandEx* command = m_owner->GetManagerCommand();
    if (selected.empty() || product == nullptr || command == nullptr)
        return "No dep";
    const CItem& file = m_model->Row(static_cast<size_t>(selected.front()));
    const auto& dependencies = file.GetDependencies();
    if (static_cast<size_t>(slot) >= dependencies.size())
        return "No dep";
    // A combined slot names two partitions: it is spoken of in this partition's own noun.
    const Product::SPartition& own = product->GetPartition(m_owner->GetPartitionName());
    const Product::SBankLayout& layout = own.GetBankLayout();
    const Product::SBankLayout::SEntry& entry = layout.entries[static_cast<size_t>(slot)];
    wxString noun = own.GetSingularNoun();
    // An entry with fewer than two names takes the noun of the partition it depends on, found
    // through depIndex. With three depNames, a depIndex of 2 picks the last one, and 3 would leave
    // this partition's own noun in place.
    if (entry.names.size() < 2 && static_cast<size_t>(entry.depIndex) < layout.depNames.size())
        noun = product->GetPartition(layout.depNames[static_cast<size_t>(entry.depIndex)]).GetItemNoun();
    const Util::CDepInfo info(*command, dependencies[static_cast<size_t>(slot)], m_owner->GetPartitionName(), noun);
    return info.GetText();
}

// Without a product the nouns stay empty and no relink menus are made, but a menu is still built.
// The texts of the slots come from DependencyItemText through the callback, which refers to the
// local selection.
std::vector<SMenuItem> CFileListCtrl::BuildContextMenu() const
{
    std::vector<long> selected;
    GetSelectedRows(selected);
    CFileListMenu::SNouns nouns;
    std::vector<SMenuItem> relinkMenus;
    const Product::CProductBase* product = Product::GetProduct();
    if (product != nullptr) {
        const Product::SPartition& partition = product->GetPartition(m_owner->GetPartitionName());
        nouns.pluralAlt = partition.GetPluralNounAlt();
        nouns.item = partition.GetItemNoun();
        if (m_model->GetFeatures().hasDependencies && !selected.empty())
            relinkMenus = CFileListMenu::BuildRelinkMenus(
                partition.GetBankLayout(), [&](int slot) { return DependencyItemText(selected, slot); });
    }
    return CFileListMenu::Build(*m_model, selected, nouns, relinkMenus);
}

void CFileListCtrl::ShowContextMenu(const wxPoint& position)
{
    wxMenu menu;
    FillMenu(menu, BuildContextMenu());
    PopupMenu(&menu, position);
}

// Turns a menu id into an event for the owner. The relink ids are handled first as a range: the
// slot is the distance from the first id, so the third id of the range gives slot 2.
void CFileListCtrl::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id >= MENU_RELINK_DEPENDENCY && id <= MENU_RELINK_DEPENDENCY_LAST) {
        Post(EVT_FILE_LIST_RELINK_DEPENDENCY, id - MENU_RELINK_DEPENDENCY);
        return;
    }
    switch (id) {
    case MENU_UPLOAD:
        Post(EVT_FILE_LIST_UPLOAD, 0);
        break;
    case MENU_DELETE:
        if (CanDeleteSelection())
            Post(EVT_FILE_LIST_DELETE, 0);
        break;
    case MENU_RENAME:
        Post(EVT_FILE_LIST_RENAME, 0);
        break;
    case MENU_DOWNLOAD:
        Post(EVT_FILE_LIST_DOWNLOAD, 0);
        break;
    case MENU_SELECT_IN_INSTRUMENT:
        if (m_model->GetFeatures().protocolAbove3)
            Post(EVT_FILE_LIST_SELECT_IN_INSTRUMENT, -1);
        break;
    case MENU_DELETE_FROM_QUEUE:
        if (CanDeleteSelection())
            Post(EVT_FILE_LIST_DELETE_FROM_QUEUE, 0);
        break;
    case MENU_SUBSTITUTE:
        Post(EVT_FILE_LIST_SUBSTITUTE, 0);
        break;
    case MENU_RELINK:
        Post(EVT_FILE_LIST_RELINK, 0);
        break;
    case MENU_UPLOAD_TO_BUNDLE:
        Post(EVT_FILE_LIST_UPLOAD_TO_BUNDLE, 0);
        break;
    case MENU_DUPLICATE:
        Post(EVT_FILE_LIST_DUPLICATE, 0);
        break;
    case MENU_RESTORE:
        Post(EVT_FILE_LIST_RESTORE, 0);
        break;
    default:
        event.Skip();
        break;
    }
}

// Has three outcomes. Null with a refusal text means the user is told why, null without a text
// means there is nothing to drag, and otherwise the data holds at least one location. Placeholder
// rows are passed over, so two files and one placeholder give two locations.
std::unique_ptr<IDListDataObject> CFileListCtrl::MakeDragData(wxString& refusal) const
{
    if (!m_model->IsOrganizeMode()) {
        refusal = "Enable organize mode to move or swap files.";
        return nullptr;
    }
    auto data = std::make_unique<IDListDataObject>(m_owner->GetPartitionIndex());
    for (long row = GetFirstSelected(); row != -1; row = GetNextSelected(row)) {
        const CItem& item = m_model->Row(static_cast<size_t>(row));
        if (item.IsPlaceholder())
            continue;
        // One file with a transfer flag set refuses the whole drag, not just that file.
        if (m_model->IsQueueMode() && item.GetTransferFlag() != CFile::TRANSFER_NONE) {
            refusal = "Only downloaded " + m_model->GetFeatures().itemNoun + "s are allowed to be moved.";
            return nullptr;
        }
        data->AddLocation(item.GetBank(), item.GetLocation());
    }
    if (data->GetLocations().empty())
        return nullptr;
    return data;
}

void CFileListCtrl::OnBeginDrag(wxListEvent&)
{
    wxString refusal;
    std::unique_ptr<IDListDataObject> data = MakeDragData(refusal);
    if (!refusal.empty()) {
        ShowMoveRefusal(refusal);
        return;
    }
    if (data) {
        m_isDragging = true;
        // The count must be set before DragLabel is called below, as the label is made from it.
        m_dragCount = static_cast<int32_t>(data->GetLocations().size());
        CDropSource source(*data, this, DragLabel());
        // Files are moved unless the user asks for copies (Ctrl, on the drop side).
        source.DoDragDrop(wxDrag_DefaultMove);
    }
    // DoDragDrop returns when the drag is over, so the state is cleared here for a finished drag
    // as well as for one that had nothing to carry.
    m_isDragging = false;
    m_dragCount = 0;
}

wxString CFileListCtrl::DragLabel() const
{
    const long first = GetFirstSelected();
    // m_dragCount counts files, not rows, so a count of 1 may go with several selected rows. The
    // loop then finds the one that is not a placeholder and shows its name.
    if (m_dragCount == 1 && first != -1) {
        for (long row = first; row != -1; row = GetNextSelected(row))
            if (!m_model->Row(static_cast<size_t>(row)).IsPlaceholder())
                return m_model->Row(static_cast<size_t>(row)).GetName();
    }
    return wxString::Format("%d %ss", m_dragCount, m_model->GetFeatures().itemNoun);
}

// The refusal shows until the mouse button is let go.
void CFileListCtrl::ShowMoveRefusal(const wxString& text)
{
    // Capturing the mouse brings the button release to this control even when it happens outside.
    // OnMouse then releases the capture, restores the cursor and clears this flag.
    m_refusalCapture = true;
    if (!HasCapture())
        CaptureMouse();
    SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
    m_owner->ShowTip(text);
}

} // namespace Orsk::FileManager::View

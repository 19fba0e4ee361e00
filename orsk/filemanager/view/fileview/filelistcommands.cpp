/*
 * Turns keys, right clicks and menu choices on a file list into events posted to the list, leaving
 * the work on the files to whoever handles them. A context menu is built afresh from the model and
 * the selection each time it opens, first as plain SMenuItem data and then as a wxMenu. Its
 * choices come back to OnMenu by id, while OnChar posts some of the same events straight from the
 * keys.
 */
#include "orsk/filemanager/view/fileview/filelistcommands.h"

#include <wx/listctrl.h>
#include <wx/menu.h>

#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/view/filelistmodel/efilelistmenuid.h"
#include "orsk/filemanager/view/filelistmodel/citem.h"
#include "orsk/filemanager/view/filelistmodel/filelistmenu.h"
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/fileview/autoselect.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/ifilelistctrl.h"
#include "orsk/filemanager/view/fileview/ifilelistrows.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/partition/sbanklayout.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager::View {

namespace {

// Works down the tree by recursion. An entry counts as a submenu when it has entries of its own or
// its id is -1, so an empty submenu still shows as one; a submenu's enabled flag is not read.
void FillMenu(wxMenu& menu, const std::vector<SMenuItem>& items)
{
    for (const SMenuItem& item : items) {
        if (item.separator) {
            menu.AppendSeparator();
        } else if (!item.submenu.empty() || item.id == -1) {
            // The parent menu takes ownership in AppendSubMenu, so nothing is deleted here.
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

CFileListCommands::CFileListCommands(IFileListRows& list, IFileListCtrl& owner)
    : m_rows(list), m_list(list.GetListWindow()), m_owner(owner)
{
    // A right click on a row stops at the list; the context-menu event follows.
    m_list.Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [](wxListEvent&) {}, IFileListRows::kListId);
    // Two id ranges share OnMenu: the fixed commands, and the relink entries, whose offset within
    // their range is what gets posted.
    m_list.Bind(wxEVT_MENU, &CFileListCommands::OnMenu, this, MENU_UPLOAD, MENU_RESTORE);
    m_list.Bind(wxEVT_MENU, &CFileListCommands::OnMenu, this, MENU_RELINK_DEPENDENCY, MENU_RELINK_DEPENDENCY_LAST);
    m_list.Bind(wxEVT_CONTEXT_MENU, &CFileListCommands::OnContextMenu, this);
    m_list.Bind(wxEVT_CHAR, &CFileListCommands::OnChar, this);
    m_rows.GetRowsWindow()->Bind(wxEVT_RIGHT_DOWN, &CFileListCommands::OnRightDown, this);
}

void CFileListCommands::OnChar(wxKeyEvent& event)
{
    const CFileListModel& model = m_rows.GetModel();
    switch (event.GetKeyCode()) {
    case WXK_DELETE:
    case WXK_BACK:
        // In queue mode it is enough that the rows can be deleted; otherwise the setup must allow
        // deletion as well. Either way the key ends here, even when nothing is posted.
        if (model.IsQueueMode()) {
            if (m_rows.GetSelection().Rows().CanDelete())
                PostFileListEvent(m_list, EVT_FILE_LIST_DELETE_FROM_QUEUE, 0);
        } else if (model.GetSetup().canDelete && m_rows.GetSelection().Rows().CanDelete()) {
            PostFileListEvent(m_list, EVT_FILE_LIST_DELETE, 0);
        }
        return;
    case WXK_ESCAPE:
        m_rows.GetSelection().DeselectAll();
        PostFileListEvent(m_list, EVT_FILE_LIST_DESELECTED, 0);
        // Unlike Delete and F5, Escape still travels on after its event is posted.
        break;
    case WXK_F5:
        PostFileListEvent(m_list, EVT_FILE_LIST_REFRESH, 0);
        return;
    case WXK_UP:
    case WXK_DOWN:
        // The list moves its row only after the Skip below, so Start is given the direction and
        // looks ahead for the target. Arrows with a modifier don't start the delay.
        if (!event.ControlDown() && !event.ShiftDown() && !event.AltDown())
            m_rows.GetAutoSelect().Start(event.GetKeyCode() == WXK_DOWN);
        break;
    default:
        break;
    }
    event.Skip();
}

void CFileListCommands::OnRightDown(wxMouseEvent& event)
{
    // Over a row the click goes on, and the menu comes with the context-menu event. Over empty
    // space it is kept and the menu is opened from here.
    if (m_rows.HitRow(event.GetX(), event.GetY()) >= 0) {
        event.Skip();
        return;
    }
    // Deselected first, because the menu is built from the selection. The point then goes by way
    // of the screen, since the rows window and the list have coordinates of their own.
    m_rows.GetSelection().DeselectAll();
    ShowContextMenu(m_list.ScreenToClient(m_rows.GetRowsWindow()->ClientToScreen(event.GetPosition())));
}

void CFileListCommands::OnContextMenu(wxContextMenuEvent& event)
{
    const wxPoint at = event.GetPosition();
    if (at != wxDefaultPosition) {
        ShowContextMenu(m_list.ScreenToClient(at));
        return;
    }
    // The menu key: at the first selected row, and not at all without a selection.
    const long first = m_list.GetFirstSelected();
    wxRect rect;
    if (first != -1 && m_list.GetItemRect(first, rect))
        ShowContextMenu(rect.GetTopLeft());
}

// Describes what one slot of the selected file depends on, as the text of a relink entry. The
// selection, the product and the command are all needed further down, so the lack of any one ends
// in "No dep".
wxString CFileListCommands::DependencyItemText(const std::vector<long>& selected, int slot) const
{
    if (selected.size() > 1)
        return "(For entire selection)";
    const Product::CProductBase* product = Product::GetProduct();
    ICommandEx* command = m_owner.GetManagerCommand();
    if (selected.empty() || product == nullptr || command == nullptr)
        return "No dep";
    const CItem& file = m_rows.GetModel().Row(static_cast<size_t>(selected.front()));
    const auto& dependencies = file.GetDependencies();
    // A file may list fewer dependencies than the slot asked for: with two of them, slot 2 has
    // none.
    if (static_cast<size_t>(slot) >= dependencies.size())
        return "No dep";
    // A combined slot names two partitions: it is spoken of in this partition's own noun.
    const Product::SPartition& own = product->GetPartition(m_owner.GetPartitionName());
    const Product::SBankLayout& layout = own.GetBankLayout();
    const Product::SBankLayout::SEntry& entry = layout.entries[static_cast<size_t>(slot)];
    wxString noun = own.GetNouns().ShownSingular();
    // With fewer than two names the noun is that of the partition depended on. A depIndex of -1
    // becomes a huge value in the cast, fails the test and leaves this partition's own noun
    // standing.
    if (entry.names.size() < 2 && static_cast<size_t>(entry.depIndex) < layout.depNames.size())
        noun = product->GetPartition(layout.depNames[static_cast<size_t>(entry.depIndex)]).GetItemNoun();
    const Util::CDepInfo info(*command, dependencies[static_cast<size_t>(slot)], m_owner.GetPartitionName(), noun);
    return info.GetText();
}

std::vector<SMenuItem> CFileListCommands::BuildContextMenu() const
{
    std::vector<long> selected;
    m_rows.GetSelection().GetSelectedRows(selected);
    // Without a product the nouns keep their defaults and the relink menus stay empty, but a menu
    // is still built.
    CFileListMenu::SNouns nouns;
    std::vector<SMenuItem> relinkMenus;
    const Product::CProductBase* product = Product::GetProduct();
    if (product != nullptr) {
        const Product::SPartition& partition = product->GetPartition(m_owner.GetPartitionName());
        nouns.pluralAlt = partition.GetNouns().ShownPluralAlt();
        nouns.item = partition.GetItemNoun();
        if (m_rows.GetModel().GetFeatures().hasDependencies && !selected.empty())
            relinkMenus = CFileListMenu::BuildRelinkMenus(
                partition.GetBankLayout(), [&](int slot) { return DependencyItemText(selected, slot); });
    }
    return CFileListMenu::Build(m_rows.GetModel(), selected, nouns, relinkMenus);
}

void CFileListCommands::ShowContextMenu(const wxPoint& position)
{
    // The menu can live on the stack, as PopupMenu returns only once it has closed.
    wxMenu menu;
    FillMenu(menu, BuildContextMenu());
    m_list.PopupMenu(&menu, position);
}

void CFileListCommands::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The slot travels as the event's number: MENU_RELINK_DEPENDENCY + 3 posts 3. Being a range,
    // it is tested ahead of the switch.
    if (id >= MENU_RELINK_DEPENDENCY && id <= MENU_RELINK_DEPENDENCY_LAST) {
        PostFileListEvent(m_list, EVT_FILE_LIST_RELINK_DEPENDENCY, id - MENU_RELINK_DEPENDENCY);
        return;
    }
    switch (id) {
    case MENU_UPLOAD:
        PostFileListEvent(m_list, EVT_FILE_LIST_UPLOAD, 0);
        break;
    case MENU_DELETE:
        // Asked at the moment of the choice, as for the Delete key, so that no event is posted for
        // rows that can't be deleted.
        if (m_rows.GetSelection().Rows().CanDelete())
            PostFileListEvent(m_list, EVT_FILE_LIST_DELETE, 0);
        break;
    case MENU_RENAME:
        PostFileListEvent(m_list, EVT_FILE_LIST_RENAME, 0);
        break;
    case MENU_DOWNLOAD:
        PostFileListEvent(m_list, EVT_FILE_LIST_DOWNLOAD, 0);
        break;
    case MENU_SELECT_IN_INSTRUMENT:
        // The same feature test and the same -1 as when the delay of Auto Select runs out.
        if (m_rows.GetModel().GetFeatures().protocolAbove3)
            PostFileListEvent(m_list, EVT_FILE_LIST_SELECT_IN_INSTRUMENT, -1);
        break;
    case MENU_DELETE_FROM_QUEUE:
        if (m_rows.GetSelection().Rows().CanDelete())
            PostFileListEvent(m_list, EVT_FILE_LIST_DELETE_FROM_QUEUE, 0);
        break;
    case MENU_SUBSTITUTE:
        PostFileListEvent(m_list, EVT_FILE_LIST_SUBSTITUTE, 0);
        break;
    case MENU_RELINK:
        PostFileListEvent(m_list, EVT_FILE_LIST_RELINK, 0);
        break;
    case MENU_UPLOAD_TO_BUNDLE:
        PostFileListEvent(m_list, EVT_FILE_LIST_UPLOAD_TO_BUNDLE, 0);
        break;
    case MENU_DUPLICATE:
        PostFileListEvent(m_list, EVT_FILE_LIST_DUPLICATE, 0);
        break;
    case MENU_RESTORE:
        PostFileListEvent(m_list, EVT_FILE_LIST_RESTORE, 0);
        break;
    default:
        // An id that lies in the bound range but has no case above goes on to other handlers.
        event.Skip();
        break;
    }
}

} // namespace Orsk::FileManager::View

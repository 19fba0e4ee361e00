// The panel's commands that move library files (to the instrument, in place of a file on it,
// and into the local cache) on the selected rows, and the list's context menu.
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"

#include <wx/listctrl.h>
#include <wx/menu.h>

#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/view/libraryview/isoundlibrarypage.h"
#include "orsk/soundlibrary/view/libraryviewmodel/sizetext.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanelinstrumentview.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryrows.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarytransfers.h"

namespace Orsk::SoundLibrary::View {

using Protocol::FileTransfer::SFileLocation;

// The two all-flags are ANDed over the rows, so one uncached file among five selected turns
// allCached off. With no row selected the loop does not run and both keep the struct's initial
// values, so they mean something only together with selectedRows.
SSelectionFacts CSoundLibraryPanel::GetSelectionFacts()
{
    SSelectionFacts facts;
    const std::vector<std::size_t> items = GetSelectedItems();
    facts.selectedRows = items.size();
    facts.connected = m_instrumentView->IsConnected();
    for (const std::size_t item : items) {
        const wxString url = m_rows->GetItems().SelectedUrl(item);
        facts.allCached = facts.allCached && m_library->GetCachedFiles().IsCached(url);
        facts.allOnInstrument = facts.allOnInstrument && m_library->GetMatcher().IsOnInstrument(url);
    }
    // The count of sizes belongs to one item, so with two or more rows selected it keeps its
    // initial value.
    if (items.size() == 1)
        facts.filesOfSelectedItem = m_rows->GetItems().Item(items[0]).m_files.size();
    if (ISoundLibraryPage* page = m_instrumentView->GetCurrentPage()) {
        std::vector<SFileLocation> files;
        page->GetSelection(files);
        facts.pageFiles = files.size();
    }
    return facts;
}

// False means the request was refused before anything was sent or queued, so the rows have nothing
// new to show. A single file the instrument side refuses still gives true and a refresh.
void CSoundLibraryPanel::TransferToInstrument()
{
    if (m_transfers->TransferToInstrument(m_rows->GetItems(), GetSelectedItems()))
        RefreshRowStates();
}

void CSoundLibraryPanel::Substitute()
{
    if (m_transfers->Substitute(m_rows->GetItems(), GetSelectedItems()))
        RefreshRowStates();
}

// An empty selection means the whole list here. CacheSelected with no rows would request nothing
// and just report that everything is cached.
void CSoundLibraryPanel::CacheForOffline()
{
    if (GetSelectedItems().empty())
        CacheAllListed();
    else
        CacheSelected();
}

void CSoundLibraryPanel::CacheAllListed()
{
    m_transfers->CacheAll(m_rows->GetItems());
    RefreshRowStates();
}

void CSoundLibraryPanel::CacheSelected()
{
    m_transfers->CacheSelected(m_rows->GetItems(), GetSelectedItems());
    RefreshRowStates();
}

void CSoundLibraryPanel::CancelPendingDownloads()
{
    m_transfers->CancelPendingDownloads();
    RefreshRowStates();
}

// Posts the news instead of acting on it, so OnTransfersReady runs later from the event loop and
// not inside the caller. QueueEvent takes ownership of the event, which must not be deleted or
// used afterwards.
void CSoundLibraryPanel::QueueTransfersReady()
{
    auto* event = new wxCommandEvent(EVT_SOUND_LIBRARY_TRANSFERS_READY, GetId());
    event->SetEventObject(this);
    QueueEvent(event);
}

void CSoundLibraryPanel::OnTransfersReady(wxCommandEvent&)
{
    m_transfers->TransferReady();
    RefreshRowStates();
}

std::unique_ptr<wxMenu> CSoundLibraryPanel::BuildContextMenu()
{
    const SSelectionFacts facts = GetSelectionFacts();
    const SCommandState state = SCommandState::For(facts);
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_MENU_CACHE, "Cache file for offline use")->Enable(state.cacheItem);
    menu->Append(ID_MENU_TRANSFER, "Transfer to keyboard")->Enable(state.transferItem);
    menu->Append(ID_MENU_SUBSTITUTE, "Substitute")->Enable(state.substituteItem);
    menu->AppendSeparator();
    menu->Append(ID_MENU_CACHE_ALL, "Cache all files for offline use");
    menu->Append(ID_MENU_CANCEL, "Cancel all pending downloads");
    // Reading the first selected item is unchecked, so sizeMenu may be set only when a row is
    // selected.
    if (state.sizeMenu) {
        const SLibraryItem& item = m_rows->GetItems().Item(GetSelectedItems()[0]);
        auto* sizes = new wxMenu;
        for (std::size_t i = 0; i < item.m_files.size(); ++i) {
            const SLibraryFile& file = item.m_files[i];
            // The id carries the file's index: the third size, i = 2, gets ID_SIZE_MENU_FIRST + 2.
            sizes->Append(ID_SIZE_MENU_FIRST + int(i), file.m_sizeDescription + " " + FormatSize(file.m_size));
        }
        menu->AppendSeparator();
        // The context menu takes ownership of the submenu and deletes it with itself.
        menu->AppendSubMenu(sizes, "Select Size");
    }
    return menu;
}

void CSoundLibraryPanel::OnContextMenu(wxContextMenuEvent& event)
{
    // A menu opened from the keyboard has no position, so it is placed at the first selected row,
    // or not shown when there is none. GetItemRect already answers in the list's client
    // coordinates; a mouse position is in screen coordinates and has to be converted.
    wxPoint where = event.GetPosition();
    if (where == wxDefaultPosition) {
        const long row = m_rows->GetList()->GetFirstSelected();
        if (row == -1)
            return;
        wxRect bounds;
        m_rows->GetList()->GetItemRect(row, bounds);
        where = bounds.GetTopLeft();
    } else {
        where = m_rows->GetList()->ScreenToClient(where);
    }
    // PopupMenu returns once the menu is dismissed, so this local owner keeps it alive long
    // enough.
    const std::unique_ptr<wxMenu> menu = BuildContextMenu();
    m_rows->GetList()->PopupMenu(menu.get(), where);
}

// ID_CACHE falls back to the whole list when nothing is selected, while ID_MENU_CACHE stays with
// the selected rows. The ids of the size submenu are not handled here and end in the default
// branch.
void CSoundLibraryPanel::OnMenuCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_MENU_CACHE:
        CacheSelected();
        break;
    case ID_MENU_TRANSFER:
    case ID_TRANSFER:
        TransferToInstrument();
        break;
    case ID_MENU_SUBSTITUTE:
    case ID_SUBSTITUTE:
        Substitute();
        break;
    case ID_MENU_CACHE_ALL:
        CacheAllListed();
        break;
    case ID_MENU_CANCEL:
        CancelPendingDownloads();
        break;
    case ID_CACHE:
        CacheForOffline();
        break;
    default:
        break;
    }
}

} // namespace Orsk::SoundLibrary::View

// The panel's commands that move library files: to the instrument, in place of a file on it,
// and into the local cache; and the list's context menu.
#include "orsk/libraryview/soundlibrarypanel.h"

#include <wx/listctrl.h>
#include <wx/menu.h>

#include "orsk/soundtransfer/transferhelper.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/libraryview/isoundlibrarypage.h"
#include "orsk/libraryviewmodel/sizetext.h"
#include "orsk/libraryview/soundlibrarybutton.h"
#include "orsk/libraryview/soundlibrarypanelinstrumentview.h"
#include "orsk/libraryviewmodel/transferplan.h"

namespace Orsk::SoundLibrary::View {

using Protocol::FileTransfer::SFileLocation;

// The meaning of the text and the two numbers depends on the message; a refused transfer, for
// instance, passes the model's name and the free and needed megabytes.
void CSoundLibraryPanel::Tell(EPanelMessage message, const wxString& text, std::int64_t first, std::int64_t second)
{
    m_prompt->ShowMessage(MakePanelMessage(message, text, first, second));
}

// Empty when there is no current product.
wxString CSoundLibraryPanel::ModelName() const
{
    const Product::CProductBase* product = Product::GetProduct();
    return product ? product->GetName() : wxString();
}

// Sums up the selection for SCommandState, which decides what the buttons and the context menu
// allow. The two "all" facts are narrowed row by row, so one file that is not cached, or not on
// the instrument, makes its fact false for the whole selection.
SSelectionFacts CSoundLibraryPanel::GetSelectionFacts()
{
    SSelectionFacts facts;
    const std::vector<std::size_t> items = GetSelectedItems();
    facts.selectedRows = items.size();
    facts.connected = m_instrumentView->IsConnected();
    for (const std::size_t item : items) {
        const wxString url = SelectedUrl(item);
        facts.allCached = facts.allCached && m_library->IsFileCached(url);
        facts.allOnInstrument = facts.allOnInstrument && m_library->IsOnInstrument(url);
    }
    // Filled in for a single selected item only, as sizes cannot be chosen for several at once.
    if (items.size() == 1)
        facts.filesOfSelectedItem = m_items.Item(items[0]).m_files.size();
    if (ISoundLibraryPage* page = m_instrumentView->GetCurrentPage()) {
        std::vector<SFileLocation> files;
        page->GetSelection(files);
        facts.pageFiles = files.size();
    }
    return facts;
}

// Works in three steps: it collects the facts of the request, lets PlanTransfer refuse it or
// assign targets, and then sends or queues each file. Nothing is sent or queued before the plan is
// accepted.
void CSoundLibraryPanel::TransferToInstrument()
{
    const std::vector<std::size_t> items = GetSelectedItems();
    ISoundLibraryPage* page = m_instrumentView->IsConnected() ? m_instrumentView->GetCurrentPage() : nullptr;
    STransferRequest request;
    request.items = items.size();
    request.hasPage = page != nullptr;
    if (page) {
        request.partitionState = page->GetPartitionState();
        page->GetSelection(request.files);
        page->GetSelectedLocations(request.locations);
        request.freeBytes = page->GetFreeBytes();
    }
    for (const std::size_t item : items) {
        // A negative size counts as zero; cast directly to an unsigned type, -1 would become an
        // enormous number and no instrument would have room.
        if (const SLibraryFile* file = m_items.SelectedFile(item))
            request.neededBytes += std::uint64_t(std::max<std::int32_t>(file->m_size, 0));
    }
    // Transfers still waiting for their download need room on the same partition later. Files of
    // 40 and 60 MB with 30 MB pending therefore ask for 130 MB.
    request.neededBytes +=
        std::uint64_t(std::max<std::int64_t>(m_transferHelper->PendingBytesFor(m_instrumentView->GetCurrentPartitionName()), 0));
    const STransferPlan plan = PlanTransfer(request);
    if (plan.refusal) {
        Tell(*plan.refusal, ModelName(), plan.freeMB, plan.neededMB);
        return;
    }
    // Counts the targets used, apart from the items, because skipped items use none. If the second
    // of three items is on the instrument already, the first gets targets[0] and the third
    // targets[1].
    std::size_t k = 0;
    for (const std::size_t item : items) {
        const SLibraryFile* file = m_items.SelectedFile(item);
        if (!file || m_library->IsOnInstrument(file->m_url))
            continue;
        SFileLocation target = plan.targets[k++];
        if (m_library->IsFileCached(file->m_url)) {
            // A refusal is reported for this file only; the loop goes on with the rest.
            if (!m_library->TransferToInstrument(file->m_url, target))
                Tell(MESSAGE_TRANSFER_REFUSED);
        } else {
            FileManager::Util::STransferEntry entry;
            entry.name = file->m_url;
            entry.location = target;
            entry.partitionName = m_instrumentView->GetCurrentPartitionName();
            entry.size = file->m_size;
            // Queued before the download is requested, so that a file that arrives quickly finds
            // its transfer already waiting.
            m_transferHelper->QueueTransfer(entry);
            RequestDownload(file->m_url);
        }
    }
    // No item used a target, so nothing was sent or queued; a refused file did use one and does
    // not lead here.
    if (k == 0)
        Tell(MESSAGE_ALL_ON_INSTRUMENT);
    RefreshRowStates();
}

void CSoundLibraryPanel::Substitute()
{
    const std::vector<std::size_t> items = GetSelectedItems();
    ISoundLibraryPage* page = m_instrumentView->IsConnected() ? m_instrumentView->GetCurrentPage() : nullptr;
    std::vector<SFileLocation> files;
    if (page)
        page->GetSelection(files);
    // This check guards the indexing below: items[0] and files[0] are read only after it has
    // accepted the counts of both. Without a page, files stays empty and the state is passed as 0.
    if (const auto refusal = CheckSubstitute(items.size(), page != nullptr, files.size(),
                                             page ? page->GetPartitionState() : 0)) {
        Tell(*refusal, ModelName());
        return;
    }
    const wxString url = SelectedUrl(items[0]);
    if (m_library->IsFileCached(url)) {
        if (!m_library->SubstituteOnInstrument(files[0], url))
            Tell(MESSAGE_TRANSFER_REFUSED);
    } else {
        FileManager::Util::STransferEntry entry;
        entry.name = url;
        // Makes OnTransfersReady replace the file at this location instead of transferring to it.
        entry.substitute = true;
        entry.location = files[0];
        m_transferHelper->QueueTransfer(entry);
        RequestDownload(url);
    }
    RefreshRowStates();
}

void CSoundLibraryPanel::CacheForOffline()
{
    if (GetSelectedItems().empty())
        CacheAllListed();
    else
        CacheSelected();
}

// Covers the items in the list as it is now, narrowed by the search, and not the whole library.
// Unlike CacheSelected it shows no message when there is nothing to fetch.
void CSoundLibraryPanel::CacheAllListed()
{
    for (std::size_t item = 0; item < m_items.Size(); ++item) {
        const wxString url = SelectedUrl(item);
        if (!url.empty() && !m_library->IsFileCached(url))
            RequestDownload(url);
    }
    RefreshRowStates();
}

void CSoundLibraryPanel::CacheSelected()
{
    int requested = 0;
    for (const std::size_t item : GetSelectedItems()) {
        const wxString url = SelectedUrl(item);
        if (!url.empty() && !m_library->IsFileCached(url)) {
            // No transfer is queued with the download, so the file ends in the cache and is not
            // sent to the instrument.
            RequestDownload(url);
            ++requested;
        }
    }
    if (requested == 0)
        Tell(MESSAGE_ALL_CACHED);
    RefreshRowStates();
}

void CSoundLibraryPanel::CancelPendingDownloads()
{
    m_library->CancelAllDownloads();
    // The waiting transfers go too, since the downloads they depend on have just been cancelled.
    m_transferHelper->Clear();
    RefreshRowStates();
}

void CSoundLibraryPanel::RequestDownload(const wxString& url)
{
    // Goes through the helper and not straight to the library, because UpdateRowState asks the
    // helper whether a download is done or has failed.
    m_transferHelper->RequestDownload(url, 0);
}

// Finishes on the GUI thread what TransferToInstrument and Substitute left waiting for a download.
// Each entry still holds the location chosen at that time.
void CSoundLibraryPanel::OnTransfersReady(wxCommandEvent&)
{
    for (const FileManager::Util::STransferEntry& entry : m_transferHelper->TakeReady()) {
        // An entry whose file is not in the cache is dropped without a message, as there is
        // nothing to send.
        if (!m_library->IsFileCached(entry.name))
            continue;
        if (entry.substitute) {
            if (!m_library->SubstituteOnInstrument(entry.location, entry.name))
                Tell(MESSAGE_TRANSFER_REFUSED);
        } else {
            TransferCachedFile(entry.name, entry.location);
        }
    }
    RefreshRowStates();
}

// Returns false both for a file that is not cached and for a refused transfer, but only the
// refusal is reported, with the path of the local copy.
bool CSoundLibraryPanel::TransferCachedFile(const wxString& url, SFileLocation target)
{
    if (!m_library->IsFileCached(url))
        return false;
    if (m_library->TransferToInstrument(url, target))
        return true;
    Tell(MESSAGE_RESTORE_REFUSED, m_library->GetDataFolder() + FileNameFromUrl(url));
    return false;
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
    if (state.sizeMenu) {
        // Relies on sizeMenu being set only when a row is selected.
        const SLibraryItem& item = m_items.Item(GetSelectedItems()[0]);
        auto* sizes = new wxMenu;
        for (std::size_t i = 0; i < item.m_files.size(); ++i) {
            const SLibraryFile& file = item.m_files[i];
            // The file's index is coded in the id, and OnSelectSizeMenu subtracts
            // ID_SIZE_MENU_FIRST to get it back.
            sizes->Append(ID_SIZE_MENU_FIRST + int(i), file.m_sizeDescription + " " + FormatSize(file.m_size));
        }
        menu->AppendSeparator();
        // From here the menu owns the submenu and deletes it along with itself.
        menu->AppendSubMenu(sizes, "Select Size");
    }
    return menu;
}

void CSoundLibraryPanel::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint where = event.GetPosition();
    // wxWidgets reports this position when the menu was asked for by keyboard. It then opens at
    // the first selected row, and not at all without one; a mouse position is in screen
    // coordinates and has to be converted.
    if (where == wxDefaultPosition) {
        const long row = m_list->GetFirstSelected();
        if (row == -1)
            return;
        wxRect bounds;
        m_list->GetItemRect(row, bounds);
        where = bounds.GetTopLeft();
    } else {
        where = m_list->ScreenToClient(where);
    }
    const std::unique_ptr<wxMenu> menu = BuildContextMenu();
    // PopupMenu returns once the menu is closed, so the local pointer keeps it alive long enough.
    // The chosen command travels up from the list to the panel's event table.
    m_list->PopupMenu(menu.get(), where);
}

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
    // Differs from ID_MENU_CACHE: with no row selected the button saves every listed item, while
    // the menu entry covers selected rows only.
    case ID_CACHE:
        CacheForOffline();
        break;
    default:
        break;
    }
}

} // namespace Orsk::SoundLibrary::View

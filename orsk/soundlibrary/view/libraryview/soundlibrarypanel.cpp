/*
 * Ties the list, search row, size selector and command buttons together and keeps them in step
 * with the instrument side and the library. UpdateInstrumentView is the entry for outside changes:
 * it hides the panel, rebuilds the list or only refreshes row states, by comparing the present
 * product, partition and banks with those RebuildList stored. Selection events flow the other way,
 * to the size selector, the buttons and the menu. Library notifications are turned into queued
 * events, so the controls are touched on the GUI thread only.
 */
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "orsk/application/dpiscale.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/view/libraryviewmodel/librarypartition.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarycommandbuttons.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanelinstrumentview.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryrows.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarysearch.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarytransfers.h"
#include "orsk/soundlibrary/view/libraryview/soundsizeselector.h"
#include "orsk/filemanager/util/soundtransfer/transferhelper.h"

namespace Orsk::SoundLibrary::View {

wxDEFINE_EVENT(EVT_SOUND_LIBRARY_ACTIVATE, wxCommandEvent);
wxDEFINE_EVENT(EVT_SOUND_LIBRARY_TRANSFERS_READY, wxCommandEvent);
wxDEFINE_EVENT(EVT_SOUND_LIBRARY_LIST_UPDATED, wxCommandEvent);

// clang-format off
wxBEGIN_EVENT_TABLE(CSoundLibraryPanel, wxPanel)
    EVT_LIST_ITEM_RIGHT_CLICK(CSoundLibraryPanel::ID_LIST, CSoundLibraryPanel::OnItemRightClick)
    EVT_LIST_ITEM_SELECTED(CSoundLibraryPanel::ID_LIST, CSoundLibraryPanel::OnItemSelected)
    EVT_LIST_ITEM_DESELECTED(CSoundLibraryPanel::ID_LIST, CSoundLibraryPanel::OnItemDeselected)
    EVT_LIST_ITEM_ACTIVATED(CSoundLibraryPanel::ID_LIST, CSoundLibraryPanel::OnItemActivated)
    EVT_CONTEXT_MENU(CSoundLibraryPanel::OnContextMenu)
    EVT_MENU_RANGE(CSoundLibraryPanel::ID_MENU_CACHE, CSoundLibraryPanel::ID_MENU_CANCEL, CSoundLibraryPanel::OnMenuCommand)
    EVT_MENU_RANGE(CSoundLibraryPanel::ID_SIZE_MENU_FIRST, CSoundLibraryPanel::ID_SIZE_MENU_LAST, CSoundLibraryPanel::OnSelectSizeMenu)
    EVT_COMMAND(wxID_ANY, EVT_SOUND_LIBRARY_TRANSFERS_READY, CSoundLibraryPanel::OnTransfersReady)
    EVT_COMMAND(wxID_ANY, EVT_SOUND_LIBRARY_LIST_UPDATED, CSoundLibraryPanel::OnListUpdated)
    EVT_BUTTON(CSoundLibraryPanel::ID_TRANSFER, CSoundLibraryPanel::OnMenuCommand)
    EVT_BUTTON(CSoundLibraryPanel::ID_SUBSTITUTE, CSoundLibraryPanel::OnMenuCommand)
    EVT_BUTTON(CSoundLibraryPanel::ID_CACHE, CSoundLibraryPanel::OnMenuCommand)
    EVT_TIMER(CSoundLibraryPanel::ID_STATUS_TIMER, CSoundLibraryPanel::OnStatusTimer)
    EVT_SYS_COLOUR_CHANGED(CSoundLibraryPanel::OnSysColourChanged)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

const wxColour kButtonColour(0x8c, 0x1b, 0x10);

const char* const kOfflineText =
    "The online sound library could not be loaded. Check the connection to the internet.";

} // namespace

// The wxPanel base is default-constructed and the window made by Create in the body, so the
// transfers object receives a panel that has no window yet. Listening starts last, when the
// controls that a notification's handler uses exist.
CSoundLibraryPanel::CSoundLibraryPanel(wxWindow* parent, CSoundLibraryPanelInstrumentView* instrumentView,
                                       CSoundLibrary* library, Prompt::IPrompt* prompt, wxWindowID id,
                                       const wxPoint& pos, const wxSize& size, long style)
    : m_instrumentView(instrumentView), m_library(library), m_prompt(prompt),
      m_transfers(std::make_unique<CSoundLibraryTransfers>(this, instrumentView, library, prompt))
{
    Create(parent, id, pos, size, style, "panel");
    BuildControls();
    m_library->AddListener(this);
}

CSoundLibraryPanel::~CSoundLibraryPanel()
{
    // First, so that no download the panel asked for reports to it while it goes.
    m_transfers.reset();
    m_library->RemoveListener(this);
    // The search goes before the rows because its callback, RebuildList, works on them.
    m_search.reset();
    m_rows.reset();
}

void CSoundLibraryPanel::BuildControls()
{
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_search = std::make_unique<CSoundLibrarySearch>(this, ID_SEARCH, [this] { RebuildList(); });
    left->Add(m_search->GetRow(), 0, wxEXPAND);
    left->AddSpacer(DpiScale(10));
    m_offlineText = new wxStaticText(this, wxID_ANY, kOfflineText);
    m_offlineText->SetForegroundColour(kButtonColour);
    m_offlineText->Hide();
    left->Add(m_offlineText, 0, wxEXPAND | wxBOTTOM, DpiScale(10));
    // The rows get their facts through this callback, so they need to know neither the library nor
    // the transfers.
    m_rows = std::make_unique<CSoundLibraryRows>(this, ID_LIST, ID_STATUS_TIMER,
                                                 [this](const wxString& url) { return FactsOfFile(url); });
    left->Add(m_rows->GetList(), 1, wxEXPAND);
    m_sizeSelector = new CSoundSizeSelector(this, [this](int file) { SelectSize(file); });
    left->Add(m_sizeSelector, 0, wxEXPAND | wxTOP, DpiScale(10));

    m_buttons = std::make_unique<CSoundLibraryCommandButtons>(this, ID_TRANSFER, ID_SUBSTITUTE, ID_CACHE);

    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(left, 1, wxEXPAND);
    panelSizer->AddSpacer(DpiScale(5));
    panelSizer->Add(m_buttons->GetSizer(), 0, wxEXPAND);
    panelSizer->AddSpacer(DpiScale(5));
    SetSizer(panelSizer);

    // The columns depend on whether the size selector is shown, so it must exist by now.
    m_rows->CreateColumns(m_sizeSelector->IsShown());
    UpdateOfflineText();
    // Only the partition counts here; a later UpdateInstrumentView also asks for the connection
    // and may show the panel again.
    if (!IsLibraryPartition())
        Hide();
}

bool CSoundLibraryPanel::IsLibraryPartition()
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the namespace's function.
    return View::IsLibraryPartition(m_instrumentView->GetCurrentPartitionName());
}

// Builds the list anew from the instrument side and the search text. The product, partition and
// banks are stored as they are read, since UpdateInstrumentView compares against them to decide
// whether the list still fits.
void CSoundLibraryPanel::RebuildList()
{
    wxWindowUpdateLocker freeze(this);
    m_productId = m_instrumentView->GetProductId();
    m_partitionName = m_instrumentView->GetCurrentPartitionName();
    const wxString library = LibraryNameForPartition(m_partitionName);
    // Decided before ShowItems below, which is told whether the selector is shown.
    m_sizeSelector->Show(library == "piano");
    m_banks = m_instrumentView->GetSelectedBanks();
    m_rows->GetItems().Build(*m_library, m_productId, library, m_banks, m_search->GetText(),
                             [this](const wxString& url) { return m_library->GetMatcher().IsOnInstrument(url); });
    m_rows->ShowItems(m_sizeSelector->IsShown());
    UpdateOfflineText();
    UpdateCacheCommand();
    Layout();
}

void CSoundLibraryPanel::UpdateOfflineText()
{
    // Without any list (none fetched, none cached) there is nothing to browse: say why.
    std::vector<SBankCategory> banks;
    m_library->GetCatalogue().GetBanks("piano", banks);
    m_library->GetCatalogue().GetBanks("sample", banks);
    // This depends on the catalogue, not on the rows, so a search that matches nothing does not
    // bring up the line.
    m_offlineText->Show(banks.empty());
}

// Gathers the facts afresh on each call and stores none. Cache, instrument and queue states come
// from the library; done and failed come from the transfer helper, to which the panel's own
// downloads report.
SRowFacts CSoundLibraryPanel::FactsOfFile(const wxString& url) const
{
    SRowFacts facts;
    facts.cached = m_library->GetCachedFiles().IsCached(url);
    facts.onInstrument = m_library->GetMatcher().IsOnInstrument(url);
    facts.newerThanInstrument = m_library->GetMatcher().IsNewerThanInstrument(url);
    facts.queued = m_library->GetWorker().IsQueued(url);
    facts.size = m_library->GetItemSize(url);
    // Starting at 0 keeps the value defined even if the call does not write it.
    int received = 0;
    facts.downloading = m_library->IsDownloading(url, &received);
    facts.received = received;
    facts.downloadDone = m_transfers->GetTransferHelper().IsDone(url);
    facts.downloadFailed = m_transfers->GetTransferHelper().IsFailed(url);
    return facts;
}

void CSoundLibraryPanel::RefreshRowStates()
{
    m_rows->RefreshStates();
}

void CSoundLibraryPanel::OnStatusTimer(wxTimerEvent&)
{
    RefreshRowStates();
}

void CSoundLibraryPanel::UpdateInstrumentView()
{
    wxWindowUpdateLocker freeze(this);
    const wxString name = m_instrumentView->GetCurrentPartitionName();
    const bool connected = m_instrumentView->IsConnected();
    // An unsuitable partition hides the panel only while an instrument is connected; without one
    // the library stays open for browsing.
    if (!View::IsLibraryPartition(name) && connected) {
        Hide();
        // The parent lays out again so that its other windows can take the room.
        if (GetParent())
            GetParent()->Layout();
        return;
    }
    Show();
    m_buttons->EnableSelectionCommands(false, false);
    const std::vector<SBankCategory> banks = m_instrumentView->GetSelectedBanks();
    // The counts are compared first, which keeps the loop's index valid in both vectors. Banks are
    // compared by position: stored (1,0), (1,2) against present (1,0), (1,3) ends the loop after
    // the second pair with same false, and the same banks in another order count as a change too.
    bool same = m_instrumentView->GetProductId() == m_productId && name == m_partitionName &&
                banks.size() == m_banks.size();
    for (std::size_t i = 0; same && i < banks.size(); ++i)
        same = banks[i].m_categoryHigh == m_banks[i].m_categoryHigh && banks[i].m_categoryLow == m_banks[i].m_categoryLow;
    if (same) {
        UpdateOfflineText();
        RefreshRowStates();
    } else {
        // The old choices belong to a row of the former list, so they are hidden after the
        // rebuild.
        RebuildList();
        m_sizeSelector->HideChoices();
    }
    Layout();
    if (GetParent())
        GetParent()->Layout();
}

// Runs on the worker thread, so it touches no control. QueueEvent may be called from another
// thread and takes ownership of the event, which must therefore be on the heap.
void CSoundLibraryPanel::OnLibraryUpdated()
{
    auto* event = new wxCommandEvent(EVT_SOUND_LIBRARY_LIST_UPDATED, GetId());
    event->SetEventObject(this);
    QueueEvent(event);
}

void CSoundLibraryPanel::OnListUpdated(wxCommandEvent&)
{
    UpdateInstrumentView();
}

void CSoundLibraryPanel::OnDownloadFinished(const wxString&, bool)
{
    // The panel's downloads report to the transfer helper.
}

void CSoundLibraryPanel::SelectAll(bool select)
{
    m_rows->SelectAll(select);
}

void CSoundLibraryPanel::FocusList()
{
    m_rows->GetList()->SetFocus();
}

std::vector<std::size_t> CSoundLibraryPanel::GetSelectedItems() const
{
    return m_rows->GetSelectedItems();
}

const CSoundLibraryList& CSoundLibraryPanel::GetItems() const
{
    return m_rows->GetItems();
}

wxListView* CSoundLibraryPanel::GetList() const
{
    return m_rows->GetList();
}

wxSearchCtrl* CSoundLibraryPanel::GetSearch() const
{
    return m_search->GetSearch();
}

Delegate::CDelayedBase& CSoundLibraryPanel::GetDelayedRebuild()
{
    return m_search->GetDelayedRebuild();
}

// The selector and the commands are brought up to date first, so handlers of the activate event
// see the panel in its new state. ProcessWindowEvent returns only after they have run, which is
// why a local event is enough.
void CSoundLibraryPanel::OnItemSelected(wxListEvent& event)
{
    UpdateSizeSelector();
    UpdateCommandState();
    wxCommandEvent activate(EVT_SOUND_LIBRARY_ACTIVATE, GetId());
    activate.SetEventObject(this);
    activate.SetInt(int(event.GetIndex()));
    ProcessWindowEvent(activate);
}

void CSoundLibraryPanel::OnItemDeselected(wxListEvent&)
{
    UpdateSizeSelector();
    UpdateCommandState();
}

// A double click or Enter on a row; the transfer takes all selected rows, not just the activated
// one.
void CSoundLibraryPanel::OnItemActivated(wxListEvent&)
{
    TransferToInstrument();
}

void CSoundLibraryPanel::OnItemRightClick(wxListEvent&)
{
    // The context menu comes with the context-menu event.
}

// The rules for what a selection allows are in SCommandState; this only gathers the facts and
// passes the result to the buttons, which pass it on to the menu.
void CSoundLibraryPanel::UpdateCommandState()
{
    const SCommandState state = SCommandState::For(GetSelectionFacts());
    m_buttons->EnableSelectionCommands(state.transferButton, state.substituteButton);
}

void CSoundLibraryPanel::UpdateCacheCommand()
{
    // An empty list has nothing to save: the command would do nothing.
    m_buttons->EnableCache(m_rows->GetItems().Size() > 0);
}

void CSoundLibraryPanel::SetMenu(ISoundLibraryMenu* menu)
{
    // Set before the two updates, since they are what brings the new menu to the present state.
    // With null they reach the buttons alone.
    m_buttons->SetMenu(menu);
    UpdateCommandState();
    UpdateCacheCommand();
}

void CSoundLibraryPanel::UpdateSizeSelector()
{
    wxWindowUpdateLocker freeze(this);
    const std::vector<std::size_t> selected = GetSelectedItems();
    // Choices need exactly one selected row; none or several pass null. The code below relies on a
    // false result for null, because selected[0] does not exist when nothing is selected.
    if (!m_sizeSelector->ShowChoices(selected.size() == 1 ? &m_rows->GetItems().Item(selected[0]) : nullptr))
        return;
    UpdateRowSize(selected[0]);
    Layout();
}

void CSoundLibraryPanel::UpdateRowSize(std::size_t item)
{
    m_rows->ShowSelectedFile(item);
    m_sizeSelector->MarkChosen(m_rows->GetItems().Item(item).m_selectedFile);
    // The facts are looked up by a file's url, and another size is another file, so the row's
    // state may change with the choice.
    RefreshRowStates();
}

void CSoundLibraryPanel::SelectSize(int file)
{
    const std::vector<std::size_t> selected = GetSelectedItems();
    // The count is tested first, so SelectFile is only asked with a valid item. When it refuses
    // the file, the row and the marked button stay as they are.
    if (selected.size() != 1 || !m_rows->GetItems().SelectFile(selected[0], file))
        return;
    UpdateRowSize(selected[0]);
}

void CSoundLibraryPanel::OnSelectSizeMenu(wxCommandEvent& event)
{
    // The menu ids run in the order of the files: 31002 - 31000 selects file 2, and the event
    // table's range limits the result to 0 to 9.
    SelectSize(event.GetId() - ID_SIZE_MENU_FIRST);
}

void CSoundLibraryPanel::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    // This colour was read from the system once and does not follow a theme change by itself.
    m_sizeSelector->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    RefreshRowStates();
    // Lets wxWidgets' own handling run as well, which passes the change on to the child windows.
    event.Skip();
}

} // namespace Orsk::SoundLibrary::View

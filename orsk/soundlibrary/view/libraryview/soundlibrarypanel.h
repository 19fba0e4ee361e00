#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>

#include "orsk/delegate/delayedbase.h"
#include "orsk/soundlibrary/isoundlibrarylistener.h"
#include "orsk/soundlibrary/libraryrecords.h"
#include "orsk/soundlibrary/view/libraryviewmodel/commandstate.h"
#include "orsk/soundlibrary/view/libraryviewmodel/rowlook.h"
#include "orsk/soundlibrary/view/libraryviewmodel/soundlibrarylist.h"
#include "orsk/soundlibrary/view/libraryview/isoundlibrarytransfershost.h"

class wxListEvent;
class wxListView;
class wxMenu;
class wxSearchCtrl;
class wxStaticText;

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::SoundLibrary::View {

class CSoundLibraryCommandButtons;
class CSoundLibraryPanelInstrumentView;
class CSoundLibraryRows;
class CSoundLibrarySearch;
class CSoundLibraryTransfers;
class CSoundSizeSelector;
class ISoundLibraryMenu;

// Raised (processed at once, passed to the parents) when a library row is selected; its
// integer is the row.
wxDECLARE_EVENT(EVT_SOUND_LIBRARY_ACTIVATE, wxCommandEvent);
// Queued by the library's worker: downloads that transfers wait for have arrived.
wxDECLARE_EVENT(EVT_SOUND_LIBRARY_TRANSFERS_READY, wxCommandEvent);
// Queued by the library's worker: the list was read again.
wxDECLARE_EVENT(EVT_SOUND_LIBRARY_LIST_UPDATED, wxCommandEvent);

// The pane in which the user browses the online library for the connected instrument (or,
// without one, for the model and category chosen in the selector), sees which files are
// cached and which are on the instrument, picks a file size, and transfers, substitutes or
// caches the selected files (CSoundLibraryTransfers moves them). The list's rows, the search
// row and the command buttons are parts of their own. Everything runs on the GUI thread
// except the library's notifications, which only queue an event to the panel.
class CSoundLibraryPanel : public wxPanel, public ISoundLibraryListener, public ISoundLibraryTransfersHost {
public:
    enum {
        ID_LIST = 30001,
        ID_MENU_CACHE = 30002,
        ID_MENU_TRANSFER = 30003,
        ID_MENU_SUBSTITUTE = 30004,
        ID_MENU_CACHE_ALL = 30005,
        ID_MENU_CANCEL = 30006,
        ID_SEARCH = 30009,
        ID_TRANSFER = 30010,
        ID_SUBSTITUTE = 30011,
        ID_CACHE = 30012,
        ID_SIZE_MENU_FIRST = 31000,
        ID_SIZE_MENU_LAST = 31009,
        ID_STATUS_TIMER = 0,
    };
    // Not owned, all outliving the panel: the instrument side, the library and the prompt
    // of the notices.
    CSoundLibraryPanel(wxWindow* parent, CSoundLibraryPanelInstrumentView* instrumentView, CSoundLibrary* library,
                       Prompt::IPrompt* prompt, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CSoundLibraryPanel() override;

    // Re-reads the instrument side: hides the panel on a partition the library does not
    // fill, rebuilds the list when the product, partition or banks changed, else refreshes
    // the rows' states.
    void UpdateInstrumentView();
    bool IsLibraryPartition();
    void SelectAll(bool select);
    // Shows every row's state again (cache, instrument, download).
    void RefreshRowStates();
    // The menu follows the panel's selection and list from now on, starting with their
    // present state; null for none.
    void SetMenu(ISoundLibraryMenu* menu);
    void FocusList();

    // The commands, on the selected rows; each shows the rows' states again unless refused.
    void TransferToInstrument();
    void Substitute();
    // With no row selected every listed item, else the selected ones.
    void CacheForOffline();
    void CacheSelected();
    void CacheAllListed();
    void CancelPendingDownloads();

    // The context menu of the current selection.
    std::unique_ptr<wxMenu> BuildContextMenu();
    // The items of the selected rows, in row order.
    std::vector<std::size_t> GetSelectedItems() const;

    const CSoundLibraryList& GetItems() const;
    wxListView* GetList() const;
    wxSearchCtrl* GetSearch() const;
    const CSoundLibraryCommandButtons& GetCommandButtons() const { return *m_buttons; }
    CSoundSizeSelector* GetSizeSelector() const { return m_sizeSelector; }
    // The line that says the library could not be loaded; shown while it holds no list.
    wxStaticText* GetOfflineText() const { return m_offlineText; }
    // The search's delayed rebuild, for tests that make it run now.
    Delegate::CDelayedBase& GetDelayedRebuild();

    // ISoundLibraryListener, on the library's worker thread.
    void OnLibraryUpdated() override;
    void OnDownloadFinished(const wxString& url, bool failed) override;

private:
    // ISoundLibraryTransfersHost, on the library's worker thread.
    void QueueTransfersReady() override;

    void BuildControls();
    void RebuildList();
    void UpdateOfflineText();
    void UpdateSizeSelector();
    void UpdateRowSize(std::size_t item);
    void SelectSize(int file);
    void UpdateCommandState();
    void UpdateCacheCommand();
    SSelectionFacts GetSelectionFacts();
    // What the library, the cache and the pending transfers say about a file, for its row.
    SRowFacts FactsOfFile(const wxString& url) const;

    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnItemRightClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnSelectSizeMenu(wxCommandEvent& event);
    void OnStatusTimer(wxTimerEvent& event);
    void OnListUpdated(wxCommandEvent& event);
    void OnTransfersReady(wxCommandEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    CSoundLibraryPanelInstrumentView* m_instrumentView;
    CSoundLibrary* m_library;
    Prompt::IPrompt* m_prompt;
    std::unique_ptr<CSoundLibrarySearch> m_search;
    wxStaticText* m_offlineText = nullptr;
    std::unique_ptr<CSoundLibraryRows> m_rows;
    // Below the list; shown for pianos only, its buttons while a sound with sizes is chosen.
    CSoundSizeSelector* m_sizeSelector = nullptr;
    std::unique_ptr<CSoundLibraryCommandButtons> m_buttons;
    int m_productId = 0;
    wxString m_partitionName;
    std::vector<SBankCategory> m_banks;
    std::unique_ptr<CSoundLibraryTransfers> m_transfers;

    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::SoundLibrary::View

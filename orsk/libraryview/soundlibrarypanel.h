#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>

#include "orsk/delegate/delayed.h"
#include "orsk/soundlibrary/isoundlibrarylistener.h"
#include "orsk/soundlibrary/libraryrecords.h"
#include "orsk/libraryviewmodel/commandstate.h"
#include "orsk/libraryviewmodel/soundlibrarylist.h"
#include "orsk/libraryview/isoundlibrarytransfershost.h"

class wxBoxSizer;
class wxGenericStaticText;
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

class CSoundLibraryButton;
class CSoundLibraryPanelInstrumentView;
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
// caches the selected files (CSoundLibraryTransfers moves them). Everything runs on the GUI
// thread except the library's notifications, which only queue an event to the panel.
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
    static constexpr int kSearchDelayMs = 250;
    static constexpr int kStatusRefreshMs = 200;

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

    const CSoundLibraryList& GetItems() const { return m_items; }
    wxListView* GetList() const { return m_list; }
    wxSearchCtrl* GetSearch() const { return m_search; }
    CSoundLibraryButton* GetTransferButton() const { return m_transferButton; }
    CSoundLibraryButton* GetSubstituteButton() const { return m_substituteButton; }
    CSoundLibraryButton* GetCacheButton() const { return m_cacheButton; }
    CSoundSizeSelector* GetSizeSelector() const { return m_sizeSelector; }
    // The line that says the library could not be loaded; shown while it holds no list.
    wxStaticText* GetOfflineText() const { return m_offlineText; }
    // The search's delayed rebuild and the status refresh, for tests that make them run now.
    Delegate::CDelayedBase& GetDelayedRebuild() { return m_delayedRebuild; }
    wxTimer& GetStatusTimer() { return m_statusTimer; }

    // ISoundLibraryListener, on the library's worker thread.
    void OnLibraryUpdated() override;
    void OnDownloadFinished(const wxString& url, bool failed) override;

private:
    // ISoundLibraryTransfersHost, on the library's worker thread.
    void QueueTransfersReady() override;

    void BuildControls();
    // The icon, the title and the search field.
    wxSizer* BuildTitleRow();
    void CreateColumns();
    void RebuildList();
    void UpdateOfflineText();
    void InsertRow(std::size_t index);
    void UpdateRowState(long row);
    void UpdateSizeSelector();
    void UpdateRowSize(std::size_t item);
    void SelectSize(int file);
    void UpdateCommandState();
    void UpdateCacheCommand();
    SSelectionFacts GetSelectionFacts();

    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnItemRightClick(wxListEvent& event);
    void OnHeaderClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnSelectSizeMenu(wxCommandEvent& event);
    void OnStatusTimer(wxTimerEvent& event);
    void OnSearchText(wxCommandEvent& event);
    void OnSearchKeyDown(wxKeyEvent& event);
    void OnListUpdated(wxCommandEvent& event);
    void OnTransfersReady(wxCommandEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    static int wxCALLBACK CompareRows(wxIntPtr a, wxIntPtr b, wxIntPtr panel);

    Delegate::CDelayed<void()> m_delayedRebuild;
    CSoundLibraryPanelInstrumentView* m_instrumentView;
    CSoundLibrary* m_library;
    Prompt::IPrompt* m_prompt;
    ISoundLibraryMenu* m_menu = nullptr;
    wxGenericStaticText* m_title = nullptr;
    wxSearchCtrl* m_search = nullptr;
    wxStaticText* m_offlineText = nullptr;
    wxListView* m_list = nullptr;
    wxBoxSizer* m_buttonSizer = nullptr;
    CSoundLibraryButton* m_transferButton = nullptr;
    CSoundLibraryButton* m_substituteButton = nullptr;
    CSoundLibraryButton* m_cacheButton = nullptr;
    // Below the list; shown for pianos only, its buttons while a sound with sizes is chosen.
    CSoundSizeSelector* m_sizeSelector = nullptr;
    CSoundLibraryList m_items;
    wxTimer m_statusTimer;
    SSortOrder m_sort;
    int m_productId = 0;
    wxString m_partitionName;
    std::vector<SBankCategory> m_banks;
    std::unique_ptr<CSoundLibraryTransfers> m_transfers;

    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::SoundLibrary::View

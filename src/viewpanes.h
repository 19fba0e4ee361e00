#pragma once

#include <memory>

#include <wx/timer.h>

namespace Orsk::FileManager::View {
class CBankListCtrl;
class CInspector;
}

class CMenuHandler;
class CNotebook;
class CTabRow;
class CToolBar;
class ICommandHost;
class IPartitionPage;
class wxPanel;
class wxStaticText;
class wxWindow;

// The main window's panes around and instead of the pages, and the View menu's switches
// that show them: Info, the sound library, the second list, Organize, Auto Select, the
// downloads pane, the bank selector and the welcome panel, with the focus commands that
// follow what is on screen. Info, the sound library and the second list exclude one
// another; the switches apply to every page alike. GUI thread only.
class CViewPanes {
public:
    struct SIds {
        int notebook;
        int refreshTimer;
        int welcomeTimer;
    };

    // Builds the panes into the panels of the host's window; the timers post to
    // the window with their ids.
    CViewPanes(ICommandHost& host, CTabRow& tabs, CToolBar& toolBar, const SIds& ids);
    ~CViewPanes();
    CViewPanes(const CViewPanes&) = delete;
    CViewPanes& operator=(const CViewPanes&) = delete;

    // The menu handler enables the library's commands as the panes change; it comes after
    // the window.
    void SetMenuHandler(CMenuHandler* handler) { m_menuHandler = handler; }

    void ShowInspector(bool show);
    void ShowSoundLibrary(bool show);
    void UpdateSoundLibraryAvailability();
    void SetDualViewAll(bool on);
    void SetOrganizeModeAll(bool on);
    void SetAutoSelectAll(bool on);
    void ShowDownloads(bool show);
    // A View menu item's check and a toolbar switch, set from the program.
    void CheckMenu(const char* name, bool check);
    void SetToolToggle(size_t index, bool on);
    // Shown beside the piano and sample pages of a connected instrument.
    void UpdateBankSelector();
    void UpdateFocusCommands();
    // Shows the welcome panel exactly when it is allowed and no centre pane is shown.
    void UpdateWelcomeScreen();
    // The welcome panel is allowed a second after the window starts up, so that a session
    // that connects at once shows its pages without the panel flashing up first.
    void StartWelcomeDelay();
    // Replaces the timer of that delay before it starts (tests run it out themselves); the
    // panes own it.
    void SetWelcomeTimer(std::unique_ptr<wxTimer> timer);
    // The inspector reads the current page's selection again shortly, once events settle.
    void RefreshInspectorSoon();
    // The pages go, or are hidden with the instrument.
    void HidePages();
    void RelayoutMainPanel();
    void LayoutMainPanel();

    // The book of the partition pages.
    CNotebook* GetNotebook() const { return m_notebook; }
    Orsk::FileManager::View::CInspector* GetInspector() const { return m_inspector; }
    // The current page's banks of pianos or samples, chosen here rather than in its panes.
    Orsk::FileManager::View::CBankListCtrl* GetBankList() const { return m_bankList; }
    // Where the sound library's panes go.
    wxPanel* GetLibraryHost() const { return m_soundLibraryHost; }
    wxPanel* GetDownloadsHost() const { return m_downloadStatusHost; }
    wxTimer& GetRefreshTimer() { return m_refreshTimer; }

private:
    void BuildWelcomePanel();
    bool IsConnected() const;
    void OnRefreshTimer(wxTimerEvent& event);
    void OnWelcomeTimer(wxTimerEvent& event);

    ICommandHost& m_host;
    CTabRow& m_tabs;
    CToolBar& m_toolBar;
    CMenuHandler* m_menuHandler = nullptr;
    wxPanel* m_mainPanel = nullptr;
    wxPanel* m_notebookPanel = nullptr;
    CNotebook* m_notebook = nullptr;
    wxPanel* m_inspectorPanel = nullptr;
    Orsk::FileManager::View::CInspector* m_inspector = nullptr;
    wxTimer m_refreshTimer;
    wxPanel* m_soundLibraryHost = nullptr;
    wxPanel* m_downloadStatusHost = nullptr;
    wxPanel* m_bankSelectorPanel = nullptr;
    Orsk::FileManager::View::CBankListCtrl* m_bankList = nullptr;
    wxPanel* m_welcomePanel = nullptr;
    std::unique_ptr<wxTimer> m_welcomeTimer;
    bool m_welcomeAllowed = false;
    // Dual view hid the Info pane, which it shows again when it ends.
    bool m_inspectorDisplaced = false;
};

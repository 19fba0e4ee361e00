#pragma once

#include <memory>
#include <vector>

#include <wx/frame.h>

#include "orsk/soundlibrary/istatusbardispatcher.h"
#include "src/commands/commandhost.h"
#include "src/instrumentsession.h"
#include "src/commandline/startupoptions.h"
#include "src/pageswitchhost.h"
#include "src/sessioneventshost.h"

namespace Orsk::FileManager {
class CPartition;
}
namespace Orsk::Prompt {
class CWxPrompt;
class ILauncher;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

class CMenuHandler;
class CWindowCommand;
class CSoundLibraryPanes;
class IPartitionPage;
class CNotebook;
class CPartitionPages;
class CSoundLibraryConnection;
class CToolBar;
class CTabRow;
class CTransferProgress;
class CViewPanes;
class CUpdateBannerPanel;
class CPageSwitch;
class CSessionEvents;
class CStatusBarTexts;

// The program's only top-level window, ID_CFRMMAIN, built by BuildMainWindow. It owns the
// session with the instrument for its whole life, receives the sound library's status texts,
// progress and messages, reads the settings at start-up and writes them when it closes. What
// the session tells it goes to its session events, the change of page to its page switch.
class CFrmMain : public wxFrame,
                 public ICommandHost,
                 public IPageSwitchHost,
                 public ISessionEventsHost,
                 public Orsk::SoundLibrary::IStatusBarDispatcher {
public:
    enum {
        // The toolbar's buttons, which the window handles like the matching menu commands.
        ID_TOOL_INFO = 10065,
        ID_TOOL_SOUND_LIBRARY = 10066,
        ID_TOOL_DUAL_VIEW = 10067,
        ID_TOOL_ORGANIZE = 10068,
        ID_TOOL_AUTO_SELECT = 10069,
        ID_TOOL_RENAME = 10070,
        ID_TOOL_DELETE = 10071,
        ID_TOOL_SUBSTITUTE = 10072,
        ID_TOOL_RELINK = 10073,
        ID_TOOL_SOUND_UPLOAD = 10074,
        ID_TOOL_SOUND_DOWNLOAD = 10075,
        ID_TOOL_BUNDLE_UPLOAD = 10076,
        ID_TOOL_BUNDLE_DOWNLOAD = 10077,
        ID_TOOL_BACKUP = 10078,
        ID_TOOL_RESTORE = 10079,
        ID_SOUND_LIBRARY = 25000,
        ID_NOTEBOOK = 25001,
        ID_DOWNLOAD_STATUS = 25002,
        ID_CANCEL = 25003,
        ID_REFRESH_TIMER = 50556,
        ID_WELCOME_TIMER = 50557,
    };
    // The close requests refused in a row after which the window closes regardless.
    static constexpr int kForcedCloseAttempts = 2;

    explicit CFrmMain(const wxString& title);
    ~CFrmMain() override;

    // Applies the rectangle, reads the settings and starts the session.
    void StartUp(const wxSize& size, const wxPoint& pos);

    void SetOptions(const SStartupOptions& options);
    const SStartupOptions& GetOptions() const override { return m_options; }
    // The window keeps the handler and deletes it.
    void SetMenuHandler(std::unique_ptr<CMenuHandler> handler);
    CMenuHandler* GetMenuHandler() const override { return m_menuHandler.get(); }
    // The commands of the menus and the toolbar; the menu handler enables their items.
    std::vector<const CWindowCommand*> GetCommands() const;
    CNotebook* GetNotebook() const;
    // The sound-library panel, its selector and the downloads pane, made on the first call;
    // null once the library has been let go.
    CSoundLibraryPanes* GetSoundLibraryPanes() const override;
    // The same if they have been made, else null.
    CSoundLibraryPanes* FindSoundLibraryPanes() const override;
    // The session, null when there is none.
    IInstrumentSession* GetSession() const override { return m_session.get(); }
    bool IsStartUpDone() const override { return m_startupDone; }
    int GetCloseAttempts() const { return m_closeAttempts; }
    // The folder operations start in: the session's, or the one found at start-up.
    wxString GetWorkingFolder() const;

    // Written through a posted event, so that any thread may call it.
    void SetStatusText(const wxString& text, int field = 0) override;
    // The progress bar and its Cancel button.
    CTransferProgress& GetTransferProgress() const { return *m_progress; }
    CUpdateBannerPanel* GetUpdateBanner() const override { return m_updateBanner.get(); }
    // Opens folders and pages on the desktop; tests put a recording one in.
    void SetLauncher(std::unique_ptr<Orsk::Prompt::ILauncher> launcher);
    // The drawn toolbar (the toolkit's own GetToolBar is the native one, which the window has not).
    CToolBar* GetDrawnToolBar() const { return m_toolBar.get(); }

    // The panes around the pages and the View menu's switches.
    CViewPanes& GetViewPanes() const { return *m_panes; }

    // The pages in the book, in tab order; the current one, null when there is none.
    std::vector<IPartitionPage*> GetPages() const override;
    IPartitionPage* GetCurrentPage() const override;
    // The partitions' pages, also the hidden ones, and the programs waiting for a conversion.
    CPartitionPages& GetPartitionPages() const { return *m_pages; }
    // The tabs above the pages and the "SHOW DOWNLOADS" button at their end.
    CTabRow& GetTabRow() const { return *m_tabRow; }
    // Brings the page of the tab forward; an index outside the tabs does nothing.
    void SelectPartitionTab(int index);

    // What the session tells the window.
    CSessionEvents& GetSessionEvents() const { return *m_sessionEvents; }

    // ICommandHost
    wxFrame& GetCommandWindow() override { return *this; }
    Orsk::Prompt::IPrompt* GetPrompt() const override;
    Orsk::SoundLibrary::CSoundLibrary* GetSoundLibrary() const override;
    bool IsMenuChecked(const char* name) const override;
    void SetStatus(const wxString& text, int field) override;
    void ShowError(const wxString& message, const wxString& caption) override;
    void ReselectAfterOperation() override;

    // ISessionEventsHost
    void ForgetCloseAttempts() override { m_closeAttempts = 0; }

private:
    void BuildPanels();
    void StartSession(const SSessionSettings& settings);
    // The commands of the menus and the toolbar, each binding its own items.
    void MakeCommands();

    void OnClose(wxCloseEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    std::unique_ptr<IInstrumentSession> m_session;
    // The box that asks over this window, for the session, the library and the conversions.
    std::unique_ptr<Orsk::Prompt::CWxPrompt> m_prompt;
    // Null once the library has been let go.
    std::unique_ptr<CSoundLibraryConnection> m_library;
    std::unique_ptr<CTransferProgress> m_progress;
    bool m_startupDone = false;
    int m_closeAttempts = 0;
    SStartupOptions m_options;
    std::unique_ptr<CMenuHandler> m_menuHandler;
    std::unique_ptr<CToolBar> m_toolBar;
    std::unique_ptr<CTabRow> m_tabRow;
    // After the toolbar and the tab row, which it reaches.
    std::unique_ptr<CViewPanes> m_panes;
    std::unique_ptr<CPartitionPages> m_pages;
    std::unique_ptr<CStatusBarTexts> m_status;
    std::unique_ptr<CPageSwitch> m_pageSwitch;
    // After the parts it reaches; before the session, which tells it.
    std::unique_ptr<CSessionEvents> m_sessionEvents;
    wxString m_workingFolder;
    std::unique_ptr<Orsk::Prompt::ILauncher> m_launcher;
    std::unique_ptr<CUpdateBannerPanel> m_updateBanner;
    // Last, so that they unbind while everything they reach is still there.
    std::vector<std::unique_ptr<CWindowCommand>> m_commands;

    wxDECLARE_EVENT_TABLE();
};

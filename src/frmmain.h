#pragma once

#include <memory>

#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include "orsk/soundlibrary/isoundlibraryprogress.h"
#include "orsk/soundlibrary/istatusbardispatcher.h"
#include "src/instrumentsession.h"
#include "src/startupoptions.h"

namespace Orsk::Prompt {
class CWxPrompt;
}
namespace Orsk::Widget {
class CProgressBar;
}
namespace Orsk::SoundLibrary {
class CPromptNotifier;
class CSoundLibrary;
}

class CMenuHandler;
class wxBookCtrlEvent;
class CNotebook;
class CToolBar;
class wxButton;
class wxHyperlinkCtrl;
class wxPanel;
class wxStaticText;
class wxToggleButton;
class wxWrapSizer;

// Posted by the window to itself to write a status text on the GUI thread.
wxDECLARE_EVENT(EVT_FRAME_STATUS_TEXT, wxCommandEvent);
// Posted when the sound library reports progress from its worker thread.
wxDECLARE_EVENT(EVT_FRAME_LIBRARY_PROGRESS, wxCommandEvent);

// The program's only top-level window, built from the resource's ID_CFRMMAIN. It owns the
// session with the instrument for its whole life, receives the sound library's status texts,
// progress and messages, reads the settings at start-up and writes them when it closes.
class CFrmMain : public wxFrame,
                 public ISessionEvents,
                 public Orsk::SoundLibrary::IStatusBarDispatcher,
                 public Orsk::SoundLibrary::ISoundLibraryProgress {
public:
    enum {
        ID_SOUND_LIBRARY = 25000,
        ID_NOTEBOOK = 25001,
        ID_DOWNLOAD_STATUS = 25002,
        ID_CANCEL = 25003,
        ID_PARTITION_MENU_FIRST = 26001,
        ID_REFRESH_TIMER = 50556,
        ID_WELCOME_TIMER = 50557,
    };
    // The close requests refused in a row after which the window closes regardless.
    static constexpr int kForcedCloseAttempts = 2;

    explicit CFrmMain(const wxString& title);
    ~CFrmMain() override;

    // Applies the rectangle, reads the settings and starts the session.
    void StartUp(const wxSize& size, const wxPoint& pos);

    void SetOptions(const SStartupOptions& options) { m_options = options; }
    const SStartupOptions& GetOptions() const { return m_options; }
    // The window keeps the handler and deletes it.
    void SetMenuHandler(std::unique_ptr<CMenuHandler> handler);
    CMenuHandler* GetMenuHandler() const { return m_menuHandler.get(); }
    CNotebook* GetNotebook() const { return m_notebook; }
    wxTimer& GetRefreshTimer() { return m_refreshTimer; }
    wxTimer& GetWelcomeTimer() { return m_welcomeTimer; }
    // The session, null when there is none.
    IInstrumentSession* GetSession() const { return m_manager.get(); }
    bool IsStartUpDone() const { return m_startupDone; }
    int GetCloseAttempts() const { return m_closeAttempts; }
    // The folder operations start in: the session's, or the one found at start-up.
    wxString GetWorkingFolder() const;

    // Written through a posted event, so that any thread may call it.
    void SetStatusText(const wxString& text, int field = 0) override;
    // The sound library's progress, from its worker thread: shown through a posted event.
    void OnProgress(double percent, double downloadShare) override;
    // The bar's value (0 to 100) for the library's and the instrument's transfers together.
    double GetCombinedProgress() const;
    Orsk::Widget::CProgressBar* GetProgressBar() const { return m_progressBar; }
    // The drawn toolbar (the toolkit's own GetToolBar is the native one, which the window has not).
    CToolBar* GetDrawnToolBar() const { return m_toolBar.get(); }
    wxButton* GetCancelButton() const { return m_cancelButton; }

    // Shows the welcome panel exactly when it is allowed and no centre pane is shown.
    void UpdateWelcomeScreen();
    void ApplyUpdateBannerColours();
    void RelayoutMainPanel();
    // Shows or hides the info pane and checks its menu item.
    void ShowInspector(bool show);
    // The local path of a downloaded update: the user's Downloads folder and the URL's file
    // name.
    static wxString GetUpdateDownloadPath(const wxString& url);

    // ISessionEvents
    void OnInstrumentReady(bool keepStatus) override;
    void OnInstrumentDisconnected() override;
    void OnOperationStart() override;
    void OnOperationEnd() override;
    void CloseWindow() override;
    void SetStatus(const wxString& text, int field) override;
    void ShowError(const wxString& message, const wxString& caption) override;
    void SetCancellable(bool cancellable) override;
    bool OnTransferProgress(const STransferProgress& progress) override;

    // The time-left text of the status bar; with showRate followed by the rate.
    static wxString FormatTimeLeft(double secondsLeft, double rateKBs, bool showRate);

private:
    void BuildPanels();
    void BuildWelcomePanel();
    void ConnectSoundLibrary();
    void DisconnectSoundLibrary();
    wxStaticText* MakeHeading(wxWindow* parent, const wxString& label);
    wxPanel* FindPanel(const char* name, bool destroyChildren);
    void StartSession(const SSessionSettings& settings);

    void OnClose(wxCloseEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnInspector(wxCommandEvent& event);
    void OnWelcomeTimer(wxTimerEvent& event);
    void OnStatusText(wxCommandEvent& event);
    void OnLibraryProgress(wxCommandEvent& event);
    void ApplyCombinedProgress();
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

    std::unique_ptr<IInstrumentSession> m_manager;
    // The process-wide library, and the box that shows its messages over this window.
    Orsk::SoundLibrary::CSoundLibrary* m_soundLibrary = nullptr;
    std::unique_ptr<Orsk::Prompt::CWxPrompt> m_libraryPrompt;
    std::unique_ptr<Orsk::SoundLibrary::CPromptNotifier> m_libraryNotifier;
    wxPanel* m_mainPanel = nullptr;
    Orsk::Widget::CProgressBar* m_progressBar = nullptr;
    wxButton* m_cancelButton = nullptr;
    CNotebook* m_notebook = nullptr;
    wxPanel* m_inspectorPanel = nullptr;
    wxTimer m_refreshTimer;
    bool m_cancelRequested = false;
    // The progress values, guarded by m_progressMutex: the library reports from its worker.
    double m_libraryWeight = 0;
    double m_libraryPercent = 0;
    double m_transferPercent = 0;
    // The time-left text is written at most once a second: the clock runs from the first
    // estimate on, and the time of the last write is kept from one operation to the next.
    wxStopWatch m_timeLeftClock;
    bool m_timeLeftClockStarted = false;
    long m_timeLeftWritten = 0;
    bool m_startupDone = false;
    bool m_sessionFailed = false;
    int m_closeAttempts = 0;
    mutable wxMutex m_progressMutex;
    SStartupOptions m_options;
    std::unique_ptr<CMenuHandler> m_menuHandler;
    std::unique_ptr<CToolBar> m_toolBar;
    wxPanel* m_soundLibraryHost = nullptr;
    wxPanel* m_welcomePanel = nullptr;
    wxTimer m_welcomeTimer;
    bool m_welcomeAllowed = false;
    wxPanel* m_tabPanel = nullptr;
    wxPanel* m_notebookPanel = nullptr;
    wxPanel* m_bankSelectorPanel = nullptr;
    wxWrapSizer* m_tabSizer = nullptr;
    wxPanel* m_downloadStatusHost = nullptr;
    wxToggleButton* m_showDownloadsButton = nullptr;
    wxPanel* m_updatePanel = nullptr;
    wxStaticText* m_updateText = nullptr;
    wxButton* m_updateButton = nullptr;
    wxHyperlinkCtrl* m_updateHistoryLink = nullptr;
    wxButton* m_updateDismissButton = nullptr;
    wxString m_workingFolder;
    long m_latestInstrumentId = -1;
    wxString m_installerPath;

    wxDECLARE_EVENT_TABLE();
};

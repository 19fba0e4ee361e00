#pragma once

#include <memory>

#include <wx/timer.h>

#include "programconverter/libraryidentifier/librarysoundidentifier.h"

class CSoundLibraryPanes;
class ICommandHost;
class CViewPanes;
class wxIdleEvent;
class wxTimerEvent;

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::SoundLibrary {
class CPromptNotifier;
class CSoundLibrary;
class ISoundLibraryProgress;
class IStatusBarDispatcher;
}
namespace Orsk::SoundLibrary::View {
class ISoundLibraryMenu;
}

// The main window's hold on the process-wide sound library for the window's life: from the
// start the library reports its messages through the window's prompt, its status texts to the
// window and its progress to the window's bar, names the conversions' sounds, and shows its
// panes in the window. Its list update waits for the first picture: the window starts it once
// the instrument's content is shown, else this does two seconds after the window was first
// idle. The panes, too, are left out of the first picture: they are made when they are first
// shown or a command first reaches them, and take then the instrument chosen and the menu
// given before. Ending it takes every report back, so that the library, which outlives the
// window, reaches nothing of it afterwards. GUI thread only.
class CSoundLibraryConnection {
public:
    // host: the window's commands' view of it, which the library's panes ask about the
    // instrument side; statusBar: the window's status bar; panes: the hosts of the
    // library's panes in the window.
    CSoundLibraryConnection(ICommandHost& host, Orsk::SoundLibrary::IStatusBarDispatcher& statusBar,
                            Orsk::Prompt::IPrompt& prompt, Orsk::SoundLibrary::ISoundLibraryProgress& progress,
                            CViewPanes& panes);
    ~CSoundLibraryConnection();
    CSoundLibraryConnection(const CSoundLibraryConnection&) = delete;
    CSoundLibraryConnection& operator=(const CSoundLibraryConnection&) = delete;

    Orsk::SoundLibrary::CSoundLibrary& GetLibrary() const { return *m_library; }
    // The sound-library panel, its selector and the downloads pane, made on the first call.
    CSoundLibraryPanes& GetPanes();
    // The panes if they have been made, else null.
    CSoundLibraryPanes* FindPanes() const { return m_panes.get(); }
    // The menu that follows the panel's selection; null for none.
    void SetMenu(Orsk::SoundLibrary::View::ISoundLibraryMenu* menu);
    // The instrument the selector offers while none is connected: the settings' at start,
    // written back when the window closes.
    void SelectInstrument(int productId);
    int GetSelectedInstrumentId() const;

private:
    void OnFirstIdle(wxIdleEvent& event);
    void OnStartUpdate(wxTimerEvent& event);

    ICommandHost& m_host;
    // The panels the panes are made into.
    CViewPanes& m_hosts;
    Orsk::Prompt::IPrompt& m_prompt;
    Orsk::SoundLibrary::View::ISoundLibraryMenu* m_menu = nullptr;
    int m_instrumentId = -1;
    bool m_waitingForIdle = true;
    wxTimer m_startUpdate;
    std::unique_ptr<Orsk::SoundLibrary::CPromptNotifier> m_notifier;
    Orsk::SoundLibrary::CSoundLibrary* m_library = nullptr;
    programConverter::CLibrarySoundIdentifier m_sounds;
    std::unique_ptr<CSoundLibraryPanes> m_panes;
};

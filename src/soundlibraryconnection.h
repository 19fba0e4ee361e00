#pragma once

#include <memory>

#include "programconverter/libraryidentifier/librarysoundidentifier.h"

class CSoundLibraryPanes;
class ICommandHost;
class CViewPanes;

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::SoundLibrary {
class CPromptNotifier;
class CSoundLibrary;
class ISoundLibraryProgress;
class IStatusBarDispatcher;
}

// The main window's hold on the process-wide sound library for the window's life: from the
// start the library reports its messages through the window's prompt, its status texts to the
// window and its progress to the window's bar, names the conversions' sounds, and shows its
// panes in the window. Ending it takes every report back, so that the library, which outlives
// the window, reaches nothing of it afterwards. GUI thread only.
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
    // The sound-library panel, its selector and the downloads pane.
    CSoundLibraryPanes& GetPanes() const { return *m_panes; }

private:
    std::unique_ptr<Orsk::SoundLibrary::CPromptNotifier> m_notifier;
    Orsk::SoundLibrary::CSoundLibrary* m_library = nullptr;
    programConverter::CLibrarySoundIdentifier m_sounds;
    std::unique_ptr<CSoundLibraryPanes> m_panes;
};

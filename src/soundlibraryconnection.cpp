#include "src/soundlibraryconnection.h"

#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/promptnotifier.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/soundlibrarypanes.h"
#include "src/viewpanes.h"

using Orsk::SoundLibrary::CSoundLibrary;

CSoundLibraryConnection::CSoundLibraryConnection(ICommandHost& host,
                                                 Orsk::SoundLibrary::IStatusBarDispatcher& statusBar,
                                                 Orsk::Prompt::IPrompt& prompt,
                                                 Orsk::SoundLibrary::ISoundLibraryProgress& progress,
                                                 CViewPanes& panes)
    : m_notifier(std::make_unique<Orsk::SoundLibrary::CPromptNotifier>(prompt))
{
    // The receivers are in place before the library starts, so that its first reports (the
    // cached list read, the list update begun) reach the window.
    CSoundLibrary::SSetup setup;
    setup.notifier = m_notifier.get();
    setup.statusBar = &statusBar;
    setup.progress = &progress;
    m_library = CSoundLibrary::CreateInstance(setup);
    // A library made before this window reports here from now on.
    m_library->SetNotifier(setup.notifier);
    m_library->SetStatusBarDispatcher(&statusBar);
    m_library->SetProgressListener(&progress);
    programConverter::SetSoundIdentifier(&m_sounds);
    m_panes = std::make_unique<CSoundLibraryPanes>(host, panes.GetLibraryHost(), panes.GetDownloadsHost(), m_library,
                                                   &prompt);
}

CSoundLibraryConnection::~CSoundLibraryConnection()
{
    programConverter::SetSoundIdentifier(nullptr);
    m_panes->GetPanel()->SetMenu(nullptr);
    m_panes.reset();
    // The session goes with the window; the library must not ask it anything afterwards.
    m_library->SetManager(nullptr);
    m_library->SetProgressListener(nullptr);
    m_library->SetStatusBarDispatcher(nullptr);
    m_library->SetNotifier(nullptr);
}

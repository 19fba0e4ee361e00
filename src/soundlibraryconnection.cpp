#include "src/soundlibraryconnection.h"

#include <wx/frame.h>

#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "orsk/soundlibrary/promptnotifier.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/product/currentproduct.h"
#include "src/commands/commandhost.h"
#include "src/instrumentsession.h"
#include "src/soundlibrarypanes.h"
#include "src/viewpanes.h"

using Orsk::SoundLibrary::CSoundLibrary;

namespace {

// How long after the window's first idle moment the list update starts at the latest.
constexpr int kStartUpdateMs = 2000;

} // namespace

CSoundLibraryConnection::CSoundLibraryConnection(ICommandHost& host,
                                                 Orsk::SoundLibrary::IStatusBarDispatcher& statusBar,
                                                 Orsk::Prompt::IPrompt& prompt,
                                                 Orsk::SoundLibrary::ISoundLibraryProgress& progress,
                                                 CViewPanes& panes)
    : m_host(host), m_hosts(panes), m_prompt(prompt),
      m_notifier(std::make_unique<Orsk::SoundLibrary::CPromptNotifier>(prompt))
{
    // The receivers are in place before the library starts, so that its first reports (the
    // cached list read, the list update begun) reach the window.
    CSoundLibrary::SSetup setup;
    setup.notifier = m_notifier.get();
    setup.statusBar = &statusBar;
    setup.progress = &progress;
    setup.updateLater = true;
    m_library = CSoundLibrary::CreateInstance(setup);
    // A library made before this window reports here from now on.
    m_library->SetNotifier(setup.notifier);
    m_library->SetStatusBarDispatcher(&statusBar);
    m_library->SetProgressListener(&progress);
    programConverter::SetSoundIdentifier(&m_sounds);
    host.GetCommandWindow().Bind(wxEVT_IDLE, &CSoundLibraryConnection::OnFirstIdle, this);
    m_startUpdate.Bind(wxEVT_TIMER, &CSoundLibraryConnection::OnStartUpdate, this);
}

// The window is idle between the turns of an instrument's first look as well, long before
// its content is shown; without an instrument nothing else would start the update.
void CSoundLibraryConnection::OnFirstIdle(wxIdleEvent& event)
{
    event.Skip();
    m_host.GetCommandWindow().Unbind(wxEVT_IDLE, &CSoundLibraryConnection::OnFirstIdle, this);
    m_waitingForIdle = false;
    m_startUpdate.StartOnce(kStartUpdateMs);
}

void CSoundLibraryConnection::OnStartUpdate(wxTimerEvent&) { m_library->StartListUpdate(); }

CSoundLibraryPanes& CSoundLibraryConnection::GetPanes()
{
    if (m_panes)
        return *m_panes;
    m_panes = std::make_unique<CSoundLibraryPanes>(m_host, m_hosts.GetLibraryHost(), m_hosts.GetDownloadsHost(),
                                                   m_library, &m_prompt);
    m_panes->GetPanel()->SetMenu(m_menu);
    m_panes->GetSelector()->SelectInstrument(m_instrumentId);
    // The library's list, the instrument and the current page as they are by now.
    m_panes->UpdateInstrumentView();
    return *m_panes;
}

void CSoundLibraryConnection::SetMenu(Orsk::SoundLibrary::View::ISoundLibraryMenu* menu)
{
    m_menu = menu;
    if (m_panes)
        m_panes->GetPanel()->SetMenu(menu);
}

void CSoundLibraryConnection::SelectInstrument(int productId)
{
    m_instrumentId = productId;
    if (m_panes)
        m_panes->GetSelector()->SelectInstrument(productId);
}

int CSoundLibraryConnection::GetSelectedInstrumentId() const
{
    if (m_panes)
        return m_panes->GetSelector()->GetSelectedInstrumentId();
    // The selector, had it been made, would follow the instrument connected.
    IInstrumentSession* session = m_host.GetSession();
    return session && session->IsReady() ? Orsk::Product::GetProductId() : m_instrumentId;
}

CSoundLibraryConnection::~CSoundLibraryConnection()
{
    m_startUpdate.Stop();
    if (m_waitingForIdle)
        m_host.GetCommandWindow().Unbind(wxEVT_IDLE, &CSoundLibraryConnection::OnFirstIdle, this);
    programConverter::SetSoundIdentifier(nullptr);
    if (m_panes)
        m_panes->GetPanel()->SetMenu(nullptr);
    m_panes.reset();
    // The session goes with the window; the library must not ask it anything afterwards.
    m_library->SetManager(nullptr);
    m_library->SetProgressListener(nullptr);
    m_library->SetStatusBarDispatcher(nullptr);
    m_library->SetNotifier(nullptr);
}

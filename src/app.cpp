#include "src/app.h"

#include <cstdio>

#include <wx/fs_arc.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/tempjournal.h"
#include "orsk/filesystem/tempsweep.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/commandline/commandline.h"
#include "src/commandline/programversion.h"
#include "src/frmmain.h"
#include "src/viewpanes.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/xmlresource.h"

namespace {

// What a run that crashed or was killed left behind (work folders, partial archives, reserved
// upload files, downloads in progress) goes before this run makes anything of its own; from
// then on every temporary this run makes is written down for the next start.
void SweepWhatEarlierRunsLeft()
{
    using namespace Orsk::FileSystem;
    // In the data folder, whose single instance the lock guards.
    const std::string journals = NativePath(GetUserLocalDataDir() + "/Temporaries");
    for (const std::string& path : SweepAfterCrash(journals).leftOver)
        wxLogDebug("An earlier run left %s behind, which cannot be removed.", wxString(path.c_str(), *wxConvFileName));
    if (!CTempJournal::Get().Open(journals))
        wxLogDebug("The folders of this run's temporary files cannot be written down in %s.",
                   wxString(journals.c_str(), *wxConvFileName));
}

} // namespace

CApp::CApp(SStartupOptions options) : Orsk::CApplication("Sorvel", ProgramVersion()), m_options(std::move(options)) {}

bool CApp::OnInit()
{
    Orsk::CApplication::OnInit();
    switch (TakeInstanceLock()) {
    case Orsk::CInstanceLock::LOCK_TAKEN:
        break;
    case Orsk::CInstanceLock::LOCK_HELD_ELSEWHERE:
        ShowAlreadyRunning();
        // The toolkit does not call OnExit after a failed OnInit.
        OnExit();
        return false;
    case Orsk::CInstanceLock::LOCK_FAILED:
        // Two runs on one data folder write over each other's stores (the virtual
        // instrument's, the file cache's index): without the lock the start does not go on.
        ShowLockRefusal(GetInstanceLockRefusal());
        OnExit();
        return false;
    }
    SweepWhatEarlierRunsLeft();
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    InitXmlResource();
    CreateMainWindow(m_options);
    wxPoint pos;
    wxSize size;
    RestoreWindowRect(pos, size);
    m_frame->StartUp(size, pos);
    m_frame->Show();
    RaiseWindow(m_frame);
    return true;
}

int CApp::OnExit()
{
    // The library's worker has ended with the window; the framework's exit hooks then save
    // what the library taught (the learned sound names).
    Orsk::SoundLibrary::CSoundLibrary::DestroyInstance();
    const int status = Orsk::CApplication::OnExit();
    // After the exit hooks removed the work folders: a run that ends with nothing under way
    // leaves no journal.
    Orsk::FileSystem::CTempJournal::Get().Close();
    return status;
}

void CApp::ShowAlreadyRunning()
{
    wxMessageDialog box(nullptr, "Sorvel is already running.", "Sorvel", wxOK | wxICON_INFORMATION);
    box.ShowModal();
}

void CApp::ShowLockRefusal(const wxString& text)
{
    std::fputs((text + "\n").utf8_str(), stderr);
    wxMessageDialog box(nullptr, text, "Sorvel", wxOK | wxICON_ERROR);
    box.ShowModal();
}

CFrmMain* CApp::CreateMainWindow(const SStartupOptions& options)
{
    const wxString title = MakeWindowTitle(GetAppName(), options);
    m_frame = new CFrmMain(title);
    m_frame->SetOptions(options);
    m_frame->SetTitle(title);
    auto handler = std::make_unique<CMenuHandler>(m_frame->GetMenuBar(), m_frame->GetDrawnToolBar(), options,
                                                  m_frame->GetCommands());
    handler->BuildMenus();
    m_frame->SetMenuHandler(std::move(handler));
    m_frame->GetViewPanes().ShowInspector(false);
    SetTopWindow(m_frame);
    SetDefaultSize(Orsk::DpiScaleSize(1200, 700));
    SetDefaultPosition(wxPoint(Orsk::DpiScale(100), Orsk::DpiScale(100)));
    return m_frame;
}

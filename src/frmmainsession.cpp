// The main window's start-up and its close sequence.
#include <wx/button.h>
#include <wx/config.h>
#include <wx/panel.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "orsk/application/application.h"
#include "orsk/application/dpiscale.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/usb/startupfilter.h"
#include "programconverter/service/programconverter.h"
#include "src/frmmain.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/sessionevents.h"
#include "src/settings.h"
#include "src/soundlibraryconnection.h"
#include "src/statusbartexts.h"
#include "src/tabrow.h"
#include "src/viewpanes.h"
#include "src/transferprogress.h"
#include "src/updatebannerpanel.h"

namespace {

// What the cache size is when the store has none.
constexpr long kDefaultCacheSizeMB = 10240;

wxConfigBase& Config() { return *wxConfigBase::Get(); }

// The folder operations start in: the stored one while it exists, else Documents, else the
// current folder.
wxString FindWorkingFolder(const wxString& stored)
{
    if (!stored.empty() && Orsk::FileSystem::DirExists(stored))
        return stored;
    const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    if (Orsk::FileSystem::DirExists(documents))
        return documents;
    return wxGetCwd();
}

} // namespace

void CFrmMain::StartUp(const wxSize& size, const wxPoint& pos)
{
    Move(pos);
    SetSize(size);
    SetMinSize(Orsk::DpiScaleSize(750, 600));

    m_workingFolder = FindWorkingFolder(Settings::ReadStringSetting(Config(), Settings::TEXT_WORKING_DIR));
    if (m_library)
        m_library->SelectInstrument(
            static_cast<int>(Settings::ReadInteger(Config(), Settings::INT_LATEST_INSTRUMENT_ID, -1)));
    SetStatus(CStatusBarTexts::kNotConnected, 0);

    Orsk::Product::SetGenericMode(m_options.generic);
    Orsk::Product::AllowGenericProduct(m_options.generic);

    SSessionSettings settings;
    settings.filter = Orsk::USB::MakeStartupFilter(m_options.generic);
    settings.protocolOptions = 2 | 4;
    settings.featureMask = 2 | 4 | 8 | 16 | 32 | 64;
    // The cache is always on at start-up, whatever "EnableFileCache" says.
    Settings::ReadFlag(Config(), Settings::FLAG_ENABLE_FILE_CACHE, true);
    settings.cache.enabled = true;
    settings.cache.folder = Settings::ReadStringSetting(Config(), Settings::TEXT_FILE_CACHE_DIR);
    settings.cache.maxSizeMB =
        Settings::ClampCacheSizeMB(Settings::ReadInteger(Config(), Settings::INT_FILE_CACHE_MAX_SIZE, kDefaultCacheSizeMB));
    settings.multipleDevices = m_options.multiple;
    StartSession(settings);
    if (Orsk::SoundLibrary::CSoundLibrary* library = GetSoundLibrary())
        library->SetManager(m_session ? m_session->GetLibraryManager() : nullptr);

    m_panes->ShowInspector(Settings::ReadFlag(Config(), Settings::FLAG_SHOW_INSPECTOR, true));
    m_panes->StartWelcomeDelay();
    if (m_session)
        m_session->SetWorkingFolder(m_workingFolder);
    m_startupDone = true;
    m_closeAttempts = 0;
}

void CFrmMain::StartSession(const SSessionSettings& settings)
{
    const CSessionMaker& maker = GetInstrumentSessionMaker();
    if (!maker)
        return;
    wxString reason;
    try {
        m_session = maker(settings, *m_sessionEvents);
        // A conversion shows its progress in the window and hears its Cancel button.
        programConverter::CProgramConverter::GetInstance().SetProgress(m_session->GetProgress());
        return;
    } catch (const std::exception& error) {
        reason = wxString::FromUTF8(error.what());
    } catch (...) {
        reason = "unknown error";
    }
    // The window goes on without a session: nothing will connect, and the instrument
    // commands stay disabled.
    m_session.reset();
    if (m_menuHandler)
        m_menuHandler->EnableCommands(false);
    SetStatus("Instruments cannot be connected.", 0);
    wxMessageDialog box(this,
                        wxString::Format("Sorvel cannot look for instruments (%s).\n\nThe instrument commands stay "
                                         "disabled until Sorvel is started again.",
                                         reason),
                        "Instrument Connection Failed", wxOK | wxICON_ERROR | wxCENTRE);
    box.ShowModal();
}

// The session keeps the folder the user last worked in; one it never took leaves the folder
// the window started in, so that the next start does not begin from nothing.
wxString CFrmMain::GetWorkingFolder() const
{
    const wxString session = m_session ? m_session->GetWorkingFolder() : wxString();
    return session.empty() ? m_workingFolder : session;
}

void CFrmMain::OnClose(wxCloseEvent& event)
{
    SetStatus("Quitting...", 0);
    m_progress->ForgetCancel();
    bool forced = m_closeAttempts >= kForcedCloseAttempts;
    if (!forced) {
        if (m_session && m_session->RequestQuit() == IInstrumentSession::QUIT_REFUSED) {
            ++m_closeAttempts;
            // A close that cannot be refused (the desktop session ends) goes on as a forced
            // one, so that the window still goes and its settings are kept.
            if (event.CanVeto()) {
                event.Veto();
                SetStatus("Quit cancelled.", 0);
                return;
            }
            forced = true;
        }
        // Without a session nothing is connected: the window goes at once, as a session
        // with no instrument would have it.
        if (!m_session)
            Destroy();
    }

    // Downloads are cancelled and the worker has ended before anything is written.
    if (Orsk::SoundLibrary::CSoundLibrary* library = GetSoundLibrary())
        library->GetWorker().Stop();

    if (m_library)
        Settings::WriteInteger(Config(), Settings::INT_LATEST_INSTRUMENT_ID, m_library->GetSelectedInstrumentId());
    Settings::WriteText(Config(), Settings::TEXT_WORKING_DIR, GetWorkingFolder());
    wxMenuBar* menuBar = GetMenuBar();
    const int inspector = XRCID("ID_MENUITEM_INSPECTOR");
    Settings::WriteFlag(Config(), Settings::FLAG_SHOW_INSPECTOR,
                        menuBar && menuBar->FindItem(inspector) && menuBar->IsChecked(inspector));
    // A minimised window still has its restored rectangle; the toolkit reports it as the
    // window's own.
    const wxRect rect = GetRect();
    if (auto* app = Orsk::CApplication::Get())
        app->SaveWindowRect(rect.GetPosition(), rect.GetSize(), false);
    Config().Flush();

    if (forced)
        Destroy();
}

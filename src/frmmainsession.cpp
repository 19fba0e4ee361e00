// The main window's start-up, its close sequence and what the session tells it.
#include <wx/button.h>
#include <wx/config.h>
#include <wx/panel.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>
#include <wx/xrc/xmlres.h>

#include "orsk/application/application.h"
#include "orsk/application/dpiscale.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "orsk/usb/startupfilter.h"
#include "orsk/util/util.h"
#include "orsk/fileview/inspector.h"
#include "programconverter/service/programconverter.h"
#include "src/frmmain.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/partitionpages.h"
#include "src/settings.h"
#include "src/soundlibrarypanes.h"
#include "src/tabrow.h"
#include "src/viewpanes.h"
#include "src/transferprogress.h"
#include "src/windowlogic/statusfields.h"
#include "src/updatebannerpanel.h"

namespace {

constexpr const char* kNotConnected = "Please connect your Ulvo instrument to the USB port.";
constexpr const char* kLongSelection = "999 programs selected (999.9 MB)";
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
    if (CSoundLibraryPanes* library = GetSoundLibraryPanes())
        library->GetSelector()->SelectInstrument(
            static_cast<int>(Settings::ReadInteger(Config(), Settings::INT_LATEST_INSTRUMENT_ID, -1)));
    SetStatus(kNotConnected, 0);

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
        library->SetManager(m_manager ? m_manager->GetLibraryManager() : nullptr);

    m_panes->ShowInspector(Settings::ReadFlag(Config(), Settings::FLAG_SHOW_INSPECTOR, true));
    if (m_manager)
        m_manager->SetWorkingFolder(m_workingFolder);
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
        m_manager = maker(settings, *this);
        // A conversion shows its progress in the window and hears its Cancel button.
        programConverter::CProgramConverter::GetInstance().SetProgress(m_manager->GetProgress());
        return;
    } catch (const std::exception& error) {
        reason = wxString::FromUTF8(error.what());
    } catch (...) {
        reason = "unknown error";
    }
    // The window goes on without a session: nothing will connect, and the instrument
    // commands stay disabled.
    m_manager.reset();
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
    const wxString session = m_manager ? m_manager->GetWorkingFolder() : wxString();
    return session.empty() ? m_workingFolder : session;
}

void CFrmMain::OnExit(wxCommandEvent&)
{
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, GetId());
    close.SetEventObject(this);
    close.SetCanVeto(true);
    OnClose(close);
}

void CFrmMain::OnClose(wxCloseEvent& event)
{
    SetStatus("Quitting...", 0);
    m_progress->ForgetCancel();
    bool forced = m_closeAttempts >= kForcedCloseAttempts;
    if (!forced) {
        if (m_manager && m_manager->RequestQuit() == IInstrumentSession::QUIT_REFUSED) {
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
        if (!m_manager)
            CloseWindow();
    }

    // Downloads are cancelled and the worker has ended before anything is written.
    if (Orsk::SoundLibrary::CSoundLibrary* library = GetSoundLibrary())
        library->GetWorker().Stop();

    if (CSoundLibraryPanes* library = GetSoundLibraryPanes())
        Settings::WriteInteger(Config(), Settings::INT_LATEST_INSTRUMENT_ID,
                               library->GetSelector()->GetSelectedInstrumentId());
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
        CloseWindow();
}

void CFrmMain::CloseWindow()
{
    Destroy();
}

void CFrmMain::OnInstrumentReady(bool keepStatus)
{
    wxWindowUpdateLocker frozen(this);
    if (!keepStatus)
        SetStatus(wxEmptyString, 0);
    if (m_menuHandler)
        m_menuHandler->EnableCommands(true);
    if (m_updateBanner)
        m_updateBanner->ShowUpdateBanner();
    // The pages were built before the contents arrived; now the book comes forward.
    HandlePageChanged();
    m_panes->LayoutMainPanel();
    // For timing a start to the content (WXTRACE=content; bench/startup.sh).
    wxLogTrace("content", "The instrument's content is shown.");
}

void CFrmMain::OnInstrumentDisconnected()
{
    wxWindowUpdateLocker frozen(this);
    SetStatus(wxEmptyString, 0);
    SetStatus(wxEmptyString, 3);
    SetStatus(wxEmptyString, 2);
    if (m_menuHandler)
        m_menuHandler->EnableCommands(false);
    if (m_options.multiple)
        if (wxMenuBar* menuBar = GetMenuBar(); menuBar && menuBar->FindItem(XRCID("ID_MENUITEM_SELECT_DEVICE")))
            menuBar->Enable(XRCID("ID_MENUITEM_SELECT_DEVICE"), true);
    if (IsMenuChecked("ID_MENUITEM_SHOW_EMPTY")) {
        m_panes->CheckMenu("ID_MENUITEM_SHOW_EMPTY", false);
        m_panes->SetToolToggle(3, false);
        m_panes->SetOrganizeModeAll(false);
    }
    m_progress->OnInstrumentDisconnected();
    m_panes->UpdateBankSelector();
    m_panes->HidePages();
    m_tabRow->ShowLibraryTabs();
    m_panes->UpdateSoundLibraryAvailability();
    m_tabRow->ShowRow(IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY"));
    m_pages->ForgetConversions();
    m_panes->GetInspector()->ShowSelection({});
    if (m_updateBanner)
        m_updateBanner->ShowUpdateBanner();
    m_panes->UpdateWelcomeScreen();
    m_panes->LayoutMainPanel();
}

void CFrmMain::OnOperationStart()
{
    Orsk::Util::AllowSystemSleep(false);
    m_operationError.clear();
    m_progress->OnOperationStart();
    if (m_menuHandler)
        m_menuHandler->EnableCommands(false);
    SetStatus(wxEmptyString, 3);
}

void CFrmMain::OnOperationEnd()
{
    Orsk::Util::AllowSystemSleep(true);
    m_closeAttempts = 0;
    // The Downloads pane tells of every library file sent in the operation what came of it.
    if (Orsk::SoundLibrary::CSoundLibrary* library = GetSoundLibrary())
        library->SettleTransfers(m_progress->IsCancelRequested(), m_operationError);
    m_progress->OnOperationEnd();
    if (m_reselectPaneAfterBusy && GetCurrentPage()) {
        wxCommandEvent changed(EVT_PARTITION_ACTIVE_PANE);
        changed.SetEventObject(GetCurrentPage()->GetWindow());
        OnPageSelectionChanged(changed);
    }
    m_reselectPaneAfterBusy = false;
    if (m_menuHandler)
        m_menuHandler->EnableCommands(true);
    const SConversionState::ERestriction settled = m_pages->SettleRestriction();
    if (settled == SConversionState::RESTRICTION_UNCHANGED)
        return;
    const bool bundles =
        settled == SConversionState::RESTRICTION_LIFT && m_manager && m_manager->GetFileTransferVersion() >= 6;
    if (m_menuHandler)
        m_menuHandler->SetBundleEnabled(bundles);
    if (IsMenuChecked("ID_MENUITEM_INSPECTOR"))
        m_panes->ShowInspector(bundles);
    if (m_menuHandler)
        m_menuHandler->EnableCommands(true);
}

void CFrmMain::FitStatusFields()
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar || bar->GetFieldsCount() != kStatusFieldCount)
        return;
    // A field draws its text inside its borders, with a margin on either side. The selection
    // field is measured on a long selection of programs of a partition not kept in banks.
    const auto needs = [bar](const wxString& text) {
        return bar->GetTextExtent(text).x + 2 * bar->GetBorderX() + Orsk::DpiScale(16);
    };
    const std::array<int, kStatusFieldCount> widths = StatusFieldWidths(
        bar->GetSize().x, {needs(kNotConnected), 0, 0, needs(kLongSelection), 0});
    bar->SetStatusWidths(kStatusFieldCount, widths.data());
}

void CFrmMain::SetStatus(const wxString& text, int field)
{
    if (wxStatusBar* bar = GetStatusBar(); bar && field >= 0 && field < bar->GetFieldsCount())
        bar->SetStatusText(text, field);
}

void CFrmMain::SetCancellable(bool cancellable) { m_progress->SetCancellable(cancellable); }

bool CFrmMain::OnTransferProgress(const STransferProgress& progress) { return m_progress->OnTransferProgress(progress); }

void CFrmMain::ShowError(const wxString& message, const wxString& caption)
{
    if (message.empty() || caption.empty())
        return;
    m_operationError = message;
    wxMessageDialog box(this, message, caption, wxOK | wxICON_ERROR | wxCENTRE);
    box.ShowModal();
}

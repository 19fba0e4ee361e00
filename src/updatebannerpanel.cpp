/*
 * Shows the update message above the main window's pages and carries out what its button offers.
 * CUpdateBanner decides on text and action from the catalogue and the connected instrument; the
 * code here feeds it, fills the controls and runs the chosen action. Reports from the library go
 * to the one CBannerListener, which queues them to the GUI thread, where the banner is worked out
 * again and the main panel laid out anew. The constructor makes this object the listener's target
 * and the destructor takes it away.
 */
#include "src/updatebannerpanel.h"

#include <mutex>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "orsk/application/application.h"
#include "orsk/prompt/ilauncher.h"
#include "orsk/soundlibrary/isoundlibrarylistener.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/viewpanes.h"

namespace {

// The listener the library keeps for the banner's downloads and list updates. It lives as
// long as the process, so that a report that comes after the window has gone finds it and
// goes nowhere; it hands every report to the banner of the current window on the GUI thread.
class CBannerListener final : public Orsk::SoundLibrary::ISoundLibraryListener {
public:
    static CBannerListener& Get()
    {
        // Made at the first call; the language guarantees that threads calling at the same time
        // get the same finished object.
        static CBannerListener listener;
        return listener;
    }

    void SetTarget(CUpdateBannerPanel* banner, wxWindow* window)
    {
        // Both pointers change under one lock, so Post never sees a banner paired with another
        // window.
        std::lock_guard lock(m_mutex);
        m_banner = banner;
        m_window = window;
    }

    void OnLibraryUpdated() override { Post(&CUpdateBannerPanel::OnLibraryUpdated); }
    void OnDownloadFinished(const wxString& url, bool failed) override
    {
        // An empty address without failure announces the start.
        if (!url.empty() || failed)
            Post(&CUpdateBannerPanel::OnDownloadFinished);
    }

private:
    void Post(void (CUpdateBannerPanel::*report)())
    {
        // Held until the call is queued: SetTarget, and with it the banner's destructor, has to
        // wait, so the window can't be withdrawn between the test and its use.
        std::lock_guard lock(m_mutex);
        if (!m_window || !m_banner)
            return;
        // The target is read again on the GUI thread: the window may have gone meanwhile.
        m_window->GetEventHandler()->CallAfter([this, report] {
            // The lambda captures the listener, which outlasts the window, and not the banner,
            // which may be gone when it runs.
            CUpdateBannerPanel* banner = nullptr;
            {
                std::lock_guard lock(m_mutex);
                banner = m_banner;
            }
            // Called with the lock released. The mutex is not recursive, so a report that led back
            // to Post or SetTarget would otherwise block itself for good.
            if (banner)
                (banner->*report)();
        });
    }

    std::mutex m_mutex;
    CUpdateBannerPanel* m_banner = nullptr;
    wxWindow* m_window = nullptr;
};

wxString DownloadsFolder() { return wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Downloads); }

} // namespace

CUpdateBannerPanel::CUpdateBannerPanel(wxFrame& frame, CViewPanes& panes, Orsk::Prompt::ILauncher& launcher,
                                       CInstrumentSource instrument)
    : m_frame(frame),
      m_panes(panes),
      m_launcher(&launcher),
      m_instrument(std::move(instrument)),
      m_banner(DownloadsFolder(), [](const wxString& path) { return wxFileName::FileExists(path); }),
      m_dismissAccessible("Hide update message", wxString())
{
    // XRCCTRL gives null for a control the layout lacks, hence the tests before each use.
    m_panel = XRCCTRL(frame, "ID_PANEL_UPDATE_MESSAGE", wxPanel);
    m_text = XRCCTRL(frame, "ID_UPDATE_MESSAGE_TEXT", wxStaticText);
    m_button = XRCCTRL(frame, "ID_UPDATE_BUTTON", wxButton);
    m_historyLink = XRCCTRL(frame, "ID_UPDATE_HISTORY_LINK", wxHyperlinkCtrl);
    m_dismissButton = XRCCTRL(frame, "ID_UPDATE_MESSAGE_DISMISS_BUTTON", wxButton);
    if (m_dismissButton) {
        // The label is only a cross sign, so the button also gets a name in words.
        m_dismissButton->SetLabel(wxString(wxUniChar(0x2715)));
        m_dismissButton->SetName("Hide update message");
    }
    OnSysColourChanged();
    if (m_button)
        m_button->Bind(wxEVT_BUTTON, &CUpdateBannerPanel::OnUpdateButton, this);
    if (m_dismissButton)
        m_dismissButton->Bind(wxEVT_BUTTON, &CUpdateBannerPanel::OnDismissUpdate, this);
    // The target is set before the listener is added, so that even the first report finds a
    // banner.
    CBannerListener::Get().SetTarget(this, &frame);
    if (auto* library = Orsk::SoundLibrary::CSoundLibrary::GetInstance())
        library->AddListener(&CBannerListener::Get());
}

CUpdateBannerPanel::~CUpdateBannerPanel()
{
    // Cleared first: a report that is already queued, or arrives before RemoveListener, then finds
    // no banner and does nothing.
    CBannerListener::Get().SetTarget(nullptr, nullptr);
    if (auto* library = Orsk::SoundLibrary::CSoundLibrary::GetInstance())
        library->RemoveListener(&CBannerListener::Get());
}

void CUpdateBannerPanel::ShowUpdateBanner()
{
    auto* library = Orsk::SoundLibrary::CSoundLibrary::GetInstance();
    const Orsk::CApplication* application = Orsk::CApplication::Get();
    // The history link is not required: without it the banner still appears.
    if (!library || !m_panel || !m_text || !m_button || !application)
        return;
    // Asked for at every evaluation, so the banner follows the instrument connected at that
    // moment.
    const CUpdateBanner::SInstrument instrument = m_instrument();
    const Orsk::SoundLibrary::CCatalogue& catalogue = library->GetCatalogue();
    const CUpdateBanner::SView view =
        m_banner.Evaluate(application->GetVersion(), catalogue.GetAppUpdateInfo(), instrument,
                          catalogue.GetUpdateInfo(instrument.productId));
    if (!view.shown) {
        m_panel->Hide();
        return;
    }
    m_text->SetLabel(view.text);
    m_button->SetLabel(view.buttonLabel);
    m_button->SetToolTip(view.buttonHelp);
    m_button->SetHelpText(view.buttonHelp);
    if (m_historyLink)
        m_historyLink->SetURL(view.historyUrl);
    // Needed here because OnSysColourChanged passes over a hidden panel, which may have missed a
    // change of colours.
    ApplyColours();
    m_panel->Show();
}

void CUpdateBannerPanel::OnSysColourChanged()
{
    if (m_panel && m_panel->IsShown())
        ApplyColours();
}

void CUpdateBannerPanel::ApplyColours()
{
    if (m_panel)
        m_panel->SetBackgroundColour(wxColour(255, 224, 139));
    if (m_historyLink) {
        const wxColour grey(64, 64, 64);
        m_historyLink->SetNormalColour(grey);
        m_historyLink->SetHoverColour(grey);
        m_historyLink->SetVisitedColour(grey);
    }
}

void CUpdateBannerPanel::OnLibraryUpdated()
{
    ShowUpdateBanner();
    // Showing or hiding the banner changes the room left for the rest of the main panel, so the
    // layout follows in both cases.
    m_panes.RelayoutMainPanel();
}

// Success and failure are handled alike: the banner is simply evaluated again.
void CUpdateBannerPanel::OnDownloadFinished() { OnLibraryUpdated(); }

void CUpdateBannerPanel::OnUpdateButton(wxCommandEvent&)
{
    auto* library = Orsk::SoundLibrary::CSoundLibrary::GetInstance();
    if (!library)
        return;
    const CUpdateBanner::SInstrument instrument = m_instrument();
    const Orsk::SoundLibrary::CCatalogue& catalogue = library->GetCatalogue();
    // The action is worked out at the click, not remembered from when the banner was drawn, since
    // the instrument or the catalogue may have changed in between.
    const CUpdateBanner::SAction action = m_banner.OnButton(
        catalogue.GetAppUpdateInfo(), instrument, catalogue.GetUpdateInfo(instrument.productId));
    switch (action.kind) {
    case CUpdateBanner::SAction::ACTION_DOWNLOAD:
        // A fresh home may have no downloads folder yet.
        wxFileName::Mkdir(wxFileName(action.path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // The process-long listener is passed, not this object, because the download may end after
        // the window has closed.
        library->Download(action.path, action.url, &CBannerListener::Get());
        break;
    case CUpdateBanner::SAction::ACTION_SHOW_FILE:
        // GetPath drops the file name, so the folder that holds the download is opened, not the
        // file itself.
        m_launcher->OpenDocument(wxFileName(action.path).GetPath());
        break;
    case CUpdateBanner::SAction::ACTION_CONNECT_FIRST:
        wxMessageBox("Please connect instrument and then try again", "Error", wxOK | wxCENTRE, &m_frame);
        break;
    case CUpdateBanner::SAction::ACTION_NONE:
        break;
    }
}

void CUpdateBannerPanel::OnDismissUpdate(wxCommandEvent&)
{
    // Hiding the panel alone would not be enough: the next library report runs ShowUpdateBanner,
    // which shows it again whenever m_banner says so.
    m_banner.Dismiss();
    if (m_panel)
        m_panel->Hide();
    m_panes.RelayoutMainPanel();
}

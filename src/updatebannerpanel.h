#pragma once

#include <functional>

#include "orsk/widget/logic/accessibletexts.h"
#include "src/shelllogic/updatebanner.h"

namespace Orsk::Prompt {
class ILauncher;
}
class CViewPanes;
class wxButton;
class wxCommandEvent;
class wxFrame;
class wxHyperlinkCtrl;
class wxPanel;
class wxStaticText;

// The update banner of the main window: the window's panel below the toolbar, filled from
// the sound library's update records whenever the list, the connection or a download of its
// own changes. Downloads go through the sound library; a downloaded installer is shown in
// its folder, never run. GUI thread only; the library's reports come back through posted
// calls, and a report after the window has gone reaches nobody.
class CUpdateBannerPanel {
public:
    using CInstrumentSource = std::function<CUpdateBanner::SInstrument()>;

    // frame: the window whose layout holds the banner; panes: what lays the window out
    // again once the banner shows or hides.
    CUpdateBannerPanel(wxFrame& frame, CViewPanes& panes, Orsk::Prompt::ILauncher& launcher,
                       CInstrumentSource instrument);
    ~CUpdateBannerPanel();
    CUpdateBannerPanel(const CUpdateBannerPanel&) = delete;
    CUpdateBannerPanel& operator=(const CUpdateBannerPanel&) = delete;

    // Works the banner out again and fills it; the caller lays the window out.
    void ShowUpdateBanner();
    const CUpdateBanner& GetBanner() const { return m_banner; }
    void SetLauncher(Orsk::Prompt::ILauncher& launcher) { m_launcher = &launcher; }
    // A shown banner takes its own colours again, which the system's do not give.
    void OnSysColourChanged();
    // What a screen reader announces for the dismiss button.
    const Orsk::Widget::CAccessibleTexts& GetDismissAccessible() const { return m_dismissAccessible; }

    // The library's reports, on the GUI thread.
    void OnLibraryUpdated();
    void OnDownloadFinished();

private:
    void OnUpdateButton(wxCommandEvent& event);
    void OnDismissUpdate(wxCommandEvent& event);
    void ApplyColours();

    wxFrame& m_frame;
    CViewPanes& m_panes;
    Orsk::Prompt::ILauncher* m_launcher;
    CInstrumentSource m_instrument;
    CUpdateBanner m_banner;
    Orsk::Widget::CAccessibleTexts m_dismissAccessible;
    wxPanel* m_panel = nullptr;
    wxStaticText* m_text = nullptr;
    wxButton* m_button = nullptr;
    wxHyperlinkCtrl* m_historyLink = nullptr;
    wxButton* m_dismissButton = nullptr;
};

// The update banner in the main window against a sound-library list served over verified
// HTTPS on loopback: the offer, the download with its progress, the installer shown in its
// folder (never run), and the dismissal for the rest of the run.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/xrc/xmlres.h>

#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/frmmain.h"
#include "src/sessionevents.h"
#include "src/updatebannerpanel.h"
#include "tests/src/windowtestapp.h"
#include "tests/support/envoverride.h"
#include "tests/support/eventpump.h"
#include "tests/support/recordinglauncher.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/server/libraryserver.h"
#include "tests/support/windowtest.h"

using Orsk::SoundLibrary::CSoundLibrary;
using Sorvel::Test::CEnvOverride;
using Sorvel::Test::PumpUntil;

namespace {

// The same name is served, written into the list's url_win and looked for in the downloads folder,
// so the three stay in step through this one constant. Its 9.15 also matches version='915' in the
// list, which the banner writes as "9.15".
const char kInstaller[] = "Sorvel-9.15.exe";

// Member order matters here: the server needs the served folder, and the overrides ask the server
// for its CA file and address. All of them are built before SetUp runs, so the window and the
// library start with the variables already set.
class UpdateBanner : public testing::Test {
protected:
    void SetUp() override
    {
        // The temporary closes the file at the end of the statement, so the server finds it
        // complete. The test checks for the same 70000 bytes after the download.
        wxFFile(m_served.GetPath() + "/" + kInstaller, "wb").Write(std::string(70000, 'i').data(), 70000);
        const std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<morvane datetime=\"2026-12-01\">"
                                 "<applications><apps><app name='Sorvel' version='915' url_win='" +
                                 m_server.Url(std::string("/") + kInstaller) +
                                 "' url_update_history='https://example.invalid/history'/></apps></applications>"
                                 "</morvane>\n";
        // The list has to be on disk before StartListUpdate below asks for it.
        wxFFile(m_served.GetPath() + "/list.xml", "wb").Write(list.data(), list.size());
        // The library is a singleton, so an instance left by an earlier test would bring its own
        // state into this one.
        CSoundLibrary::DestroyInstance();
        m_frame = Sorvel::Test::ShellApp().CreateMainWindow({});
        // As the window does when it is first idle, which a test's event pump never is.
        CSoundLibrary::GetInstance()->StartListUpdate();
        auto launcher = std::make_unique<Sorvel::Test::CRecordingLauncher>();
        // The frame takes over the launcher in the next step, so the plain pointer is taken first.
        // It is only for reading the record while the frame lives.
        m_launcher = launcher.get();
        m_frame->SetLauncher(std::move(launcher));
        m_frame->Show();
        m_panel = XRCCTRL(*m_frame, "ID_PANEL_UPDATE_MESSAGE", wxPanel);
        m_button = XRCCTRL(*m_frame, "ID_UPDATE_BUTTON", wxButton);
    }
    void TearDown() override
    {
        // Destroy only schedules a top-level window for deletion; the idle pass carries it out.
        // The library goes after that, so the window never outlives the instance it was working
        // with.
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
        CSoundLibrary::DestroyInstance();
        // The download lands in the user's real downloads folder, so it is cleared here, or the
        // next run would find a file it did not fetch. The test that only dismisses the banner
        // leaves nothing to remove, hence the check.
        if (wxFileName::FileExists(Installer()))
            wxRemoveFile(Installer());
    }
    static wxString Installer()
    {
        return wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Downloads) + "/" + kInstaller;
    }
    void Press(wxButton* button)
    {
        // The click is handled before this returns, so a caller can check direct effects at once
        // and needs PumpUntil only for work that goes on afterwards.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    Sorvel::Test::CScratchFolder m_served;
    Sorvel::Test::CLibraryServer m_server{m_served.GetPath(), Sorvel::Test::CLibraryServer::ETls::TRUSTED};
    // The test CA, whichever variable the transfer reads first.
    CEnvOverride m_caBundle{"CURL_CA_BUNDLE", std::string(m_server.GetCaFile().utf8_str())};
    CEnvOverride m_ca{"SSL_CERT_FILE", std::string(m_server.GetCaFile().utf8_str())};
    CEnvOverride m_list{Orsk::SoundLibrary::kListAddressVariable, m_server.Url("/list.xml")};
    CFrmMain* m_frame = nullptr;
    Sorvel::Test::CRecordingLauncher* m_launcher = nullptr;
    wxPanel* m_panel = nullptr;
    wxButton* m_button = nullptr;
};

} // namespace

TEST_F(UpdateBanner, OffersDownloadsAndShowsTheInstaller)
{
    // The list arrives from the server and the banner offers the newer version.
    ASSERT_TRUE(PumpUntil([&] { return m_panel->IsShown(); }, 20000));
    EXPECT_EQ(XRCCTRL(*m_frame, "ID_UPDATE_MESSAGE_TEXT", wxStaticText)->GetLabel(),
              "Update available: Sorvel version 9.15");
    EXPECT_EQ(m_button->GetLabel(), "Download");
    wxString announced;
    // The name is asked for through the accessibility object, which is where a screen reader would
    // get it.
    EXPECT_EQ(m_frame->GetUpdateBanner()->GetDismissAccessible().GetName(announced),
              Orsk::Widget::CAccessibleTexts::RESULT_OK);
    EXPECT_EQ(announced, "Hide update message");
    auto* history = XRCCTRL(*m_frame, "ID_UPDATE_HISTORY_LINK", wxHyperlinkCtrl);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetLabel(), "Update History");
    EXPECT_EQ(history->GetToolTipText(), "View update history in browser");
    EXPECT_EQ(XRCCTRL(*m_frame, "ID_UPDATE_MESSAGE_DISMISS_BUTTON", wxButton)->GetToolTipText(),
              "Dismiss update available view");
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "update-banner").empty());

    // One button serves both steps: this press starts the download, and the press after the label
    // has changed shows the result.
    Press(m_button);
    // The wait is for the label and not for the file, since a file can exist before all its bytes
    // have arrived.
    ASSERT_TRUE(PumpUntil([&] { return m_button->GetLabel() == "Show Installer"; }, 20000));
    ASSERT_TRUE(wxFileName::FileExists(Installer()));
    EXPECT_EQ(wxFileName::GetSize(Installer()), 70000u);
    EXPECT_EQ(m_frame->GetUpdateBanner()->GetBanner().GetState(), CUpdateBanner::STATE_APP_DOWNLOADED);

    // The recording launcher keeps the path it was asked to open. GetPath drops the file name, so
    // the expected entry is the downloads folder itself.
    Press(m_button);
    ASSERT_EQ(m_launcher->documents.size(), 1u);
    EXPECT_EQ(m_launcher->documents[0], wxFileName(Installer()).GetPath()) << "its folder, not the file";
}

TEST_F(UpdateBanner, StaysHiddenOnceDismissed)
{
    // The banner must have been up first, or the checks for a hidden panel would pass without any
    // dismissal.
    ASSERT_TRUE(PumpUntil([&] { return m_panel->IsShown(); }, 20000));
    Press(XRCCTRL(*m_frame, "ID_UPDATE_MESSAGE_DISMISS_BUTTON", wxButton));
    EXPECT_FALSE(m_panel->IsShown());
    // A repeated library update and a disconnect are both delivered by direct calls, so the panel
    // can be checked right after them without pumping events.
    m_frame->GetUpdateBanner()->OnLibraryUpdated();
    m_frame->GetSessionEvents().OnInstrumentDisconnected();
    EXPECT_FALSE(m_panel->IsShown());
}

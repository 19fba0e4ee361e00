#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include "orsk/application/application.h"
#include "orsk/application/dpiscale.h"
#include "orsk/filesystem/filesystem.h"
#include "src/app.h"
#include "tests/src/windowtestapp.h"
#include "tests/support/eventpump.h"
#include "tests/support/expectmessage.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/windowtest.h"

namespace {

using Sorvel::Test::CExpectMessage;

TEST(Application, VersionStringsCarryTheBuildOrItsTag)
{
    struct SCase {
        const char* buildText;
        const char* expected;
    } cases[] = {
        {"1418", "Sorvel v9.14 build 1418"},
        {"beta,7", "Sorvel v9.14 build beta_7"},
        {"rc,1,2", "Sorvel v9.14 build rc,1_2"},
        {"", "Sorvel v9.14 build 0"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Orsk::FormatVersionString("Sorvel", 914, Orsk::SBuildInfo::Parse(c.buildText)), c.expected)
            << c.buildText;
    EXPECT_EQ(Orsk::CApplication::Get()->GetVersionString(), "Sorvel v9.14 build 1418");
}

TEST(Application, NamesAndSettingsStoreFollowTheProgram)
{
    EXPECT_EQ(wxTheApp->GetAppName(), "Sorvel");
    EXPECT_EQ(wxTheApp->GetVendorName(), "Morvane");
    wxConfigBase* config = Orsk::CApplication::Get()->GetConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config, wxConfigBase::Get(false));
    config->Write("/Window/Probe", 1L);
    config->Flush();
    EXPECT_TRUE(wxFileExists(Sorvel::Test::GetTestHome() + "/.config/Sorvel/Sorvel.conf"));
    config->DeleteEntry("/Window/Probe");
}

TEST(Application, ASecondStartIsToldTheProgramRunsAndLeavesTheFirstAlone)
{
    // The first start is the program itself, in the same home folder.
    const long first = wxExecute(SORVEL_PROGRAM, wxEXEC_ASYNC);
    ASSERT_GT(first, 0);
    const wxString lock = Sorvel::Test::GetTestHome() + "/Sorvel-" + wxGetUserId();
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return wxFileExists(lock) && wxFileName::GetSize(lock) > 0; }, 20000));

    EXPECT_TRUE(Orsk::CApplication::Get()->IsAnotherInstanceRunning());
    wxTEST_DIALOG(CApp::ShowAlreadyRunning(), CExpectMessage("Sorvel is already running.", "Sorvel"));
    EXPECT_TRUE(wxProcess::Exists(static_cast<int>(first)));
    wxKill(first, wxSIGKILL);
}

// The program itself, started and closed as a user does, in the test's home folder.
class CProgramRun : public wxProcess {
public:
    void OnTerminate(int, int status) override
    {
        m_ended = true;
        m_status = status;
    }
    bool m_ended = false;
    int m_status = -1;
};

TEST(Application, WhatTheSoundLibraryTaughtIsKeptWhenTheProgramEnds)
{
    // The cached list names a piano sound: the program learns its name when it starts and
    // writes what it learned when it ends.
    const wxString data = Orsk::FileSystem::GetUserDataDir();
    ASSERT_TRUE(Orsk::FileSystem::MakeDir(data));
    wxFile(data + "/morvane.xml", wxFile::write)
        .Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<morvane datetime=\"d\"><sound_libraries>"
               "<lib type='piano'><bank><instrument><item version='1.0'>"
               "<file url='https://library.invalid/p/Test_Grand_1.0.upno'/>"
               "</item></instrument></bank></lib></sound_libraries></morvane>\n");
    CProgramRun run;
    const long program = wxExecute(SORVEL_PROGRAM, wxEXEC_ASYNC, &run);
    ASSERT_GT(program, 0);
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return Sorvel::Test::CloseProgramWindow(program); }, 20000));
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return run.m_ended; }, 20000));
    EXPECT_EQ(run.m_status, 0);
    const std::string names = Sorvel::Test::ReadFile(data + "/sniffed_names.xml");
    EXPECT_NE(names.find("name=\"Test Grand 1.0\""), std::string::npos) << names;
}

TEST(Application, DisplayScalingFollowsTheFactor)
{
    // GTK works in scaled pixels already.
    EXPECT_EQ(Orsk::DpiScaleFactor(), 1.0);
    EXPECT_EQ(Orsk::DpiScaleSize(400, -1), wxSize(400, -1));
    Orsk::SetDpiScaleFactor(1.5);
    EXPECT_EQ(Orsk::DpiScaleSize(400, -1), wxSize(600, -1));
    EXPECT_EQ(Orsk::DpiScaleSize(-1, 333), wxSize(-1, 499));
    EXPECT_EQ(Orsk::DpiScale(20), 30);
    Orsk::SetDpiScaleFactor(0);
    EXPECT_EQ(Orsk::DpiScale(20), 20);
}

} // namespace

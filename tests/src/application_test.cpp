#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/dir.h>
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
#include "src/commandline/programversion.h"
#include "tests/src/windowtestapp.h"
#include "tests/support/eventpump.h"
#include "tests/support/expectmessage.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/startedprogram.h"
#include "tests/support/windowtest.h"

namespace {

using Sorvel::Test::CExpectMessage;

// The version as the build names it; the numbers stored backups and the update list compare
// come from it.
TEST(Application, TheVersionIsTheBuildsOwn)
{
    struct SCase {
        const char* text;
        int number, patch;
    } cases[] = {
        {"0.1.0", 1, 0}, {"9.14.3", 914, 3}, {"2.0", 200, 0}, {"", 0, 0}, {"1.x.7", 100, 7},
    };
    for (const SCase& c : cases) {
        const Orsk::SVersion version = Orsk::SVersion::Parse(c.text);
        EXPECT_EQ(version.Number(), c.number) << c.text;
        EXPECT_EQ(version.patch, c.patch) << c.text;
    }
    EXPECT_EQ(Orsk::CApplication::Get()->GetVersionString(), "Sorvel " + ProgramVersion());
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

// One instance per data folder, whatever the environment of each start: the lock lies in
// the data folder, never in the session's runtime folder (which a start without one does not
// see) nor in the home folder where the user sees it.
TEST(Application, ASecondStartIsToldTheProgramRunsAndLeavesTheFirstAlone)
{
    wxString runtime;
    ASSERT_TRUE(wxGetEnv("XDG_RUNTIME_DIR", &runtime));
    const wxString name = "Sorvel-" + wxGetUserId();
    const wxString lock = Orsk::FileSystem::GetUserDataDir() + "/" + name;
    const struct {
        bool firstHasRuntime, secondHasRuntime;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& [firstHasRuntime, secondHasRuntime] : cases) {
        SCOPED_TRACE(wxString::Format("first %s, second %s a runtime folder", firstHasRuntime ? "with" : "without",
                                      secondHasRuntime ? "with" : "without"));
        // The first start is the program itself, in the same home folder.
        if (!firstHasRuntime)
            wxUnsetEnv("XDG_RUNTIME_DIR");
        Sorvel::Test::CStartedProgram first(SORVEL_PROGRAM);
        wxSetEnv("XDG_RUNTIME_DIR", runtime);
        ASSERT_GT(first.GetPid(), 0);
        const std::string holder = std::to_string(first.GetPid()) + "\n";
        ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return Sorvel::Test::ReadFile(lock) == holder; }, 20000));
        EXPECT_FALSE(wxFileExists(runtime + "/" + name));
        EXPECT_FALSE(wxFileExists(Sorvel::Test::GetTestHome() + "/" + name));

        if (!secondHasRuntime)
            wxUnsetEnv("XDG_RUNTIME_DIR");
        EXPECT_EQ(Orsk::CApplication::Get()->TakeInstanceLock(), Orsk::CInstanceLock::LOCK_HELD_ELSEWHERE);
        wxSetEnv("XDG_RUNTIME_DIR", runtime);
        wxTEST_DIALOG(CApp::ShowAlreadyRunning(), CExpectMessage("Sorvel is already running.", "Sorvel"));
        EXPECT_TRUE(wxProcess::Exists(static_cast<int>(first.GetPid())));
        EXPECT_TRUE(first.Kill());
    }
}

// A lock that cannot be taken (a folder in its place stands in for a home on a drive without
// locks or a file the user cannot write) guards nothing: the start ends, saying why and
// naming the data folder, on the screen and on the error output, with a failure status.
TEST(Application, AStartThatCannotTakeTheLockEndsAndSaysWhy)
{
    const wxString data = Orsk::FileSystem::GetUserDataDir();
    const wxString lock = data + "/Sorvel-" + wxGetUserId();
    if (wxFileExists(lock))
        ASSERT_TRUE(wxRemoveFile(lock));
    ASSERT_TRUE(wxFileName::Mkdir(lock, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString refusal = "Sorvel cannot start on its data folder \"" + data +
                             "\": the lock that keeps a second start of Sorvel away from it cannot be taken "
                             "(Is a directory).";

    EXPECT_EQ(Orsk::CApplication::Get()->TakeInstanceLock(), Orsk::CInstanceLock::LOCK_FAILED);
    EXPECT_EQ(Orsk::CApplication::Get()->GetInstanceLockRefusal(), refusal);
    wxTEST_DIALOG(CApp::ShowLockRefusal(refusal), CExpectMessage(refusal, "Sorvel"));

    {
        Sorvel::Test::CStartedProgram refused(SORVEL_PROGRAM);
        ASSERT_GT(refused.GetPid(), 0);
        ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return Sorvel::Test::CloseProgramWindow(refused.GetPid()); }, 20000));
        ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return refused.HasEnded(); }, 20000));
        EXPECT_NE(refused.GetExitStatus(), 0);
        // It ended before its start-up sweep: it wrote down no temporaries.
        wxArrayString journals;
        if (wxDirExists(data + "/Temporaries"))
            wxDir::GetAllFiles(data + "/Temporaries", &journals,
                               wxString::Format("sorvel-%ld-*journal", refused.GetPid()), wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_TRUE(journals.empty());
    }
    EXPECT_TRUE(wxFileName::Rmdir(lock));
}

// A killed run leaves the journal of its temporaries, which the next start sweeps; a run that
// ends as it should leaves none of its own.
TEST(Application, AKilledRunsJournalGoesAtTheNextStartAndAnEndedRunLeavesNone)
{
    const wxString journals = Orsk::FileSystem::GetUserDataDir() + "/Temporaries";
    const auto journalCount = [&](const wxString& pattern) {
        wxArrayString files;
        if (wxDirExists(journals))
            wxDir::GetAllFiles(journals, &files, pattern, wxDIR_FILES | wxDIR_HIDDEN);
        return files.size();
    };
    {
        Sorvel::Test::CStartedProgram killed(SORVEL_PROGRAM);
        ASSERT_GT(killed.GetPid(), 0);
        const wxString own = wxString::Format("sorvel-%ld-*journal", killed.GetPid());
        ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return journalCount(own) == 1; }, 20000));
        EXPECT_TRUE(killed.Kill());
        EXPECT_EQ(journalCount(own), 1u);
    }
    Sorvel::Test::CStartedProgram program(SORVEL_PROGRAM);
    ASSERT_GT(program.GetPid(), 0);
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return Sorvel::Test::CloseProgramWindow(program.GetPid()); }, 20000));
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return program.HasEnded(); }, 20000));
    EXPECT_EQ(program.GetExitStatus(), 0);
    EXPECT_EQ(journalCount("sorvel-*journal"), 0u);
}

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
    // The program itself, started and closed as a user does, in the test's home folder.
    Sorvel::Test::CStartedProgram program(SORVEL_PROGRAM);
    ASSERT_GT(program.GetPid(), 0);
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return Sorvel::Test::CloseProgramWindow(program.GetPid()); }, 20000));
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return program.HasEnded(); }, 20000));
    EXPECT_EQ(program.GetExitStatus(), 0);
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

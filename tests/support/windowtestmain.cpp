#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "orsk/filesystem/atomic/syncpolicy.h"
#include "orsk/soundlibrary/listaddress.h"
#include "tests/support/hangwatch.h"
#include "tests/support/userenvironment.h"
#include "tests/support/windowcaseguard.h"
#include "tests/support/windowtest.h"
#include "tests/support/xerrorwatch.h"

namespace Sorvel::Test {

namespace {

// Everything the program keeps per user goes to a fresh folder.
std::unique_ptr<CUserEnvironment> g_user;

// A failed check of the toolkit (an expected dialog that did not come, a wrong call) fails
// the running test instead of opening the toolkit's assert dialog.
void FailTest(const wxString& file, int line, const wxString& function, const wxString& condition,
              const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << function << ": " << condition << " " << message;
}

} // namespace

wxString GetTestHome() { return g_user->GetHome(); }

} // namespace Sorvel::Test

// Starts the toolkit with the program's application object and a GUI event loop, runs the
// tests, then lets the application exit as it would at the end of its main loop. Listing
// the tests needs no display.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    Sorvel::Test::WatchForHangs();
    // The files a test saves live in its scratch folder: waiting for the disk to hold them
    // proves nothing there (orsk/filesystem/atomic/syncpolicy.h).
    Orsk::FileSystem::SetSyncPolicy(Orsk::FileSystem::SYNC_SKIPPED);

    Sorvel::Test::g_user = std::make_unique<Sorvel::Test::CUserEnvironment>();
    // Without the theme's transitions a window is painted in its final state at once, so
    // that a screenshot shows a button enabled a moment ago as enabled.
    const wxString gtkSettings = Sorvel::Test::GetTestHome() + "/.config/gtk-3.0";
    wxFileName::Mkdir(gtkSettings, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFFile(gtkSettings + "/settings.ini", "w").Write("[Settings]\ngtk-enable-animations=0\n");
    // The toolkit keeps what it remembers (a file chooser's sizes and folders) in memory: the
    // desktop's settings store would need a session bus, which the tests do not start.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // The sound library never reaches the network from a test, nor from a program a test
    // starts: its list address is one it refuses at once. A test that serves a list points
    // the variable at its own local server.
    setenv(Orsk::SoundLibrary::kListAddressVariable,
           ("file://" + Sorvel::Test::GetTestHome() + "/sound-library-list.xml").utf8_str().data(), 1);
    wxSetAssertHandler(Sorvel::Test::FailTest);
    // Logged messages go to the test's output, not into message boxes nobody expects.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // A busy X server now and then refuses a connection; the start is tried again a few
    // times before the program gives up.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0)
            wxMilliSleep(200);
        wxApp::SetInstance(Sorvel::Test::MakeWindowTestApp());
        started = wxEntryStart(argc, argv);
    }
    if (!started) {
        fprintf(stderr, "The toolkit could not start: is there a display?\n");
        return 2;
    }
    Sorvel::Test::WatchForXErrors();
    // The cases share the application, its settings and the X connection: each starts as
    // in a fresh process, and what one leaves behind fails it.
    testing::UnitTest::GetInstance()->listeners().Append(
        new Sorvel::Test::CWindowCaseGuard(Sorvel::Test::GetTestHome()));
    int result = 2;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        if (wxTheApp->CallOnInit())
            result = RUN_ALL_TESTS();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    Sorvel::Test::g_user.reset();
    return result;
}

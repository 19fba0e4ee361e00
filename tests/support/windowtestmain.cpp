#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "tests/support/windowtest.h"

namespace Sorvel::Test {

namespace {

wxString g_home;

// Everything the program keeps per user goes to a fresh folder.
void MakeScratchHome()
{
    char pattern[] = "/tmp/sorvel-window-test-XXXXXX";
    if (const char* folder = mkdtemp(pattern))
        g_home = folder;
    setenv("HOME", g_home.utf8_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_home + "/.config").utf8_str(), 1);
    setenv("XDG_DATA_HOME", (g_home + "/.local/share").utf8_str(), 1);
    setenv("XDG_CACHE_HOME", (g_home + "/.cache").utf8_str(), 1);
}

} // namespace

wxString GetTestHome() { return g_home; }

namespace {

// A failed check of the toolkit (an expected dialog that did not come, a wrong call) fails
// the running test instead of opening the toolkit's assert dialog.
void FailTest(const wxString& file, int line, const wxString& function, const wxString& condition,
              const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << function << ": " << condition << " " << message;
}

} // namespace

} // namespace Sorvel::Test

// Starts the toolkit with the program's application object and a GUI event loop, runs the
// tests, then lets the application exit as it would at the end of its main loop. Listing
// the tests needs no display.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    Sorvel::Test::MakeScratchHome();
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
    int result = 2;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        if (wxTheApp->CallOnInit())
            result = RUN_ALL_TESTS();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    wxFileName::Rmdir(Sorvel::Test::GetTestHome(), wxPATH_RMDIR_RECURSIVE);
    return result;
}

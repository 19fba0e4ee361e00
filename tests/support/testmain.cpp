#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/thread.h>

#include "orsk/filesystem/atomic/syncpolicy.h"
#include "tests/support/hangwatch.h"

namespace {

// wx sets up its per-thread bookkeeping on the first thread it starts, inside code that
// ThreadSanitizer cannot see; running one thread to completion before the tests keeps
// two workers that start together from being misread as racing on it.
class CWarmUpThread : public wxThread {
public:
    CWarmUpThread() : wxThread(wxTHREAD_JOINABLE) {}
    ExitCode Entry() override { return nullptr; }
};

} // namespace

// Starts wxBase and activates a console event loop, so tests can post events, run timers
// and pump the loop deterministically (see eventpump.h).
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Sorvel::Test::WatchForHangs();
    // The files a test saves live in its scratch folder: waiting for the disk to hold them
    // proves nothing there (orsk/filesystem/atomic/syncpolicy.h).
    Orsk::FileSystem::SetSyncPolicy(Orsk::FileSystem::SYNC_SKIPPED);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    CWarmUpThread warmUp;
    if (warmUp.Run() == wxTHREAD_NO_ERROR)
        warmUp.Wait();
    wxConsoleEventLoop loop;
    wxEventLoopActivator activate(&loop);
    return RUN_ALL_TESTS();
}

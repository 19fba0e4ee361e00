#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/init.h>

// Starts wxBase and activates a console event loop, so tests can post events, run timers
// and pump the loop deterministically (see eventpump.h).
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxConsoleEventLoop loop;
    wxEventLoopActivator activate(&loop);
    return RUN_ALL_TESTS();
}

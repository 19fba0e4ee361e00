#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/init.h>

// Benchmarks of the session, the transfers and the conversions need the toolkit's event
// loop, which the benchmark library's own main does not start.
int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxConsoleEventLoop loop;
    wxEventLoopActivator activate(&loop);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

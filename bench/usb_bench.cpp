// The cost of the whole stack on the computer's side: a 64 MiB file downloaded by the
// file-transfer client through the USB port, stream, manager and virtual backend into the
// virtual instrument, paced as the client paces it (the next block when the previous one
// is sent). The virtual link itself costs almost nothing, so the figures are our own
// overhead: MB/s, and CPU time per MB on the GUI thread (client, port, stream and
// manager) and in the whole process (with the I/O thread, which also runs the virtual
// instrument's frame checks).
#include <time.h>

#include <ctime>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "orsk/port/portusb.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbman.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tests/support/filetransferdriver.h"
#include "tests/support/memorystreams.h"

namespace {

constexpr size_t kFileSize = 64u << 20;
constexpr int kSampLib = 0;
constexpr int kLimitMs = 600000;

// A generic instrument whose sample library takes the file and frees its space at once
// when it is deleted, so that every iteration writes into the same room.
Sim::SInstrumentProfile Profile()
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(10);
    Sim::SPartitionProfile& samples = profile.partitions.at(kSampLib);
    samples.blockCount = 2 * kFileSize / samples.eraseBlockSize;
    samples.flags[Sim::SPartitionProfile::FLAG_DELETED_AWAITS_CLEAN] = false;
    return profile;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void DownloadThroughTheStack(benchmark::State& state)
{
    using Sorvel::Test::CFileTransferDriver;
    wxEvtHandler owner;
    auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
    const std::shared_ptr<Sim::CVirtualUSBDevice> device = bus->Plug(Profile());
    Orsk::USB::CFactory factory(&owner, -1, std::move(bus), Orsk::USB::CUSBTimer::MODE_HELD);
    factory.GetManager().GetRescanTimer().Notify();
    Orsk::Port::CPortUSB port(&factory, Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &owner, 0);
    CFileTransferDriver driver(&port, 10);
    if (!driver.AwaitIdle() || driver.ListPartitions().empty() || !driver.Run(driver.Client().Begin(kSampLib))) {
        state.SkipWithError("no session with the virtual instrument");
        return;
    }
    Sorvel::Test::CMemoryInput input(Sorvel::Test::PatternBytes(kFileSize));
    const Orsk::Protocol::FileTransfer::SFileLocation where(kSampLib, 0, 0);
    double guiSeconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        input.Seek(0);
        const double guiStart = ThreadSeconds();
        const std::clock_t cpuStart = std::clock();
        const CFileTransferDriver::SOutcome outcome = driver.Download(where, input, kFileSize, "Bench", kLimitMs);
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        guiSeconds += ThreadSeconds() - guiStart;
        if (outcome.status != 0) {
            state.SkipWithError(outcome.text.utf8_str());
            return;
        }
        state.PauseTiming();
        const bool deleted = driver.Run(driver.Client().Delete(where));
        device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ClearLog(); });
        state.ResumeTiming();
        if (!deleted) {
            state.SkipWithError("the downloaded file could not be deleted");
            return;
        }
    }
    const double megabytes = static_cast<double>(kFileSize) * static_cast<double>(state.iterations()) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(kFileSize) * state.iterations());
    state.counters["MB/s"] = benchmark::Counter(megabytes, benchmark::Counter::kIsRate);
    state.counters["gui_cpu_ms_per_MB"] = 1000.0 * guiSeconds / megabytes;
    state.counters["cpu_ms_per_MB"] = 1000.0 * cpuSeconds / megabytes;
}
BENCHMARK(DownloadThroughTheStack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The stack needs the toolkit's event loop, which the benchmark library's own main does
// not start.
int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxConsoleEventLoop loop;
    wxEventLoopActivator activate(&loop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

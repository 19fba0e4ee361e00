// The cost of the whole stack on the computer's side: a 64 MiB file downloaded by the
// file-transfer client through the USB port, stream, manager and virtual backend into the
// virtual instrument, paced as the client paces it (the next block when the previous one
// is sent), and the same file uploaded back from it into a stream that keeps nothing. The virtual link itself costs almost nothing, so the figures are our own
// overhead: MB/s, and CPU time per MB on the GUI thread (client, port, stream and
// manager) and in the whole process (with the I/O thread, which also runs the virtual
// instrument's frame checks).
#include <time.h>

#include <ctime>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "orsk/port/portusb.h"
#include "orsk/stream/ioutput.h"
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

// A stream that takes every byte and keeps none: what an upload costs is the stack's, not
// the growing of a store.
class CDiscardingOutput : public Orsk::Stream::IOutput {
public:
    bool IsOk() const override { return true; }
    IOutput& Write(const void*, size_t n) override
    {
        m_length += static_cast<int64_t>(n);
        m_last = n;
        return *this;
    }
    size_t LastWrite() const override { return m_last; }
    int64_t Seek(int64_t) override { return -1; }
    int64_t Tell() const override { return m_length; }
    int64_t GetLength() const override { return m_length; }
    bool Close() override { return true; }
    void Reset() { m_length = 0; }

private:
    int64_t m_length = 0;
    size_t m_last = 0;
};

// The virtual bus with the instrument on it and a file-transfer session in its sample
// library.
struct SStack {
    SStack()
    {
        auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
        device = bus->Plug(Profile());
        factory = std::make_unique<Orsk::USB::CFactory>(&owner, -1, std::move(bus), Orsk::USB::CUSBTimer::MODE_HELD);
        factory->GetUSBMan().GetRescanTimer().Notify();
        port = std::make_unique<Orsk::Port::CPortUSB>(
            factory.get(), Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &owner, 0);
        driver = std::make_unique<Sorvel::Test::CFileTransferDriver>(port.get(), 10);
    }
    bool Open()
    {
        return driver->AwaitIdle() && !driver->ListPartitions().empty() &&
               driver->Run(driver->Client().Begin(kSampLib));
    }

    wxEvtHandler owner;
    std::shared_ptr<Sim::CVirtualUSBDevice> device;
    std::unique_ptr<Orsk::USB::CFactory> factory;
    std::unique_ptr<Orsk::Port::CPortUSB> port;
    std::unique_ptr<Sorvel::Test::CFileTransferDriver> driver;
};

// The GUI thread's and the process's CPU time over the measured runs.
struct SCpuClock {
    double gui = 0;
    double cpu = 0;
    double guiStart = 0;
    std::clock_t cpuStart = 0;

    void Start()
    {
        guiStart = ThreadSeconds();
        cpuStart = std::clock();
    }
    void Stop()
    {
        cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        gui += ThreadSeconds() - guiStart;
    }
    void Report(benchmark::State& state) const
    {
        const double megabytes = static_cast<double>(kFileSize) * static_cast<double>(state.iterations()) / (1 << 20);
        state.SetBytesProcessed(static_cast<int64_t>(kFileSize) * state.iterations());
        state.counters["MB/s"] = benchmark::Counter(megabytes, benchmark::Counter::kIsRate);
        state.counters["gui_cpu_ms_per_MB"] = 1000.0 * gui / megabytes;
        state.counters["cpu_ms_per_MB"] = 1000.0 * cpu / megabytes;
    }
};

void DownloadThroughTheStack(benchmark::State& state)
{
    using Sorvel::Test::CFileTransferDriver;
    SStack stack;
    CFileTransferDriver& driver = *stack.driver;
    if (!stack.Open()) {
        state.SkipWithError("no session with the virtual instrument");
        return;
    }
    Sorvel::Test::CMemoryInput input(Sorvel::Test::PatternBytes(kFileSize));
    const Orsk::Protocol::FileTransfer::SFileLocation where(kSampLib, 0, 0);
    SCpuClock clock;
    for (auto _ : state) {
        input.Seek(0);
        clock.Start();
        const CFileTransferDriver::SOutcome outcome = driver.Download(where, input, kFileSize, "Bench", kLimitMs);
        clock.Stop();
        if (outcome.status != 0) {
            state.SkipWithError(outcome.text.utf8_str());
            return;
        }
        state.PauseTiming();
        const bool deleted = driver.Run(driver.Client().Delete(where));
        stack.device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ClearLog(); });
        state.ResumeTiming();
        if (!deleted) {
            state.SkipWithError("the downloaded file could not be deleted");
            return;
        }
    }
    clock.Report(state);
}
BENCHMARK(DownloadThroughTheStack)->Unit(benchmark::kMillisecond)->UseRealTime();

void UploadThroughTheStack(benchmark::State& state)
{
    using Sorvel::Test::CFileTransferDriver;
    SStack stack;
    CFileTransferDriver& driver = *stack.driver;
    const Orsk::Protocol::FileTransfer::SFileLocation where(kSampLib, 0, 0);
    if (!stack.Open() || driver.Download(where, Sorvel::Test::PatternBytes(kFileSize), "Bench", kLimitMs).status != 0) {
        state.SkipWithError("no session with the virtual instrument, or no file in it");
        return;
    }
    CDiscardingOutput output;
    SCpuClock clock;
    for (auto _ : state) {
        output.Reset();
        clock.Start();
        const CFileTransferDriver::SOutcome outcome = driver.Upload(where, output, kLimitMs);
        clock.Stop();
        if (outcome.status != 0 || output.GetLength() != static_cast<int64_t>(kFileSize)) {
            state.SkipWithError(outcome.status != 0 ? outcome.text.utf8_str() : "the upload came short");
            return;
        }
        state.PauseTiming();
        stack.device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ClearLog(); });
        state.ResumeTiming();
    }
    clock.Report(state);
}
BENCHMARK(UploadThroughTheStack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

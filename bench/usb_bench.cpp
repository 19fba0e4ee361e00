// The cost of the USB stack on the computer's side: frames of the largest size go from a
// protocol endpoint through the USB port, stream, manager and virtual backend to the
// virtual instrument, each sent when the previous one has completed, as a download does.
// The virtual link itself costs almost nothing, so the figures are our own overhead.
#include <ctime>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "orsk/port/portusb.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbman.h"
#include "sim/virtualusbbackend.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/portbase.h"
#include "tavik/port/protocolbase.h"

namespace {

void Pump()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->DispatchTimeout(1);
    wxTheApp->ProcessPendingEvents();
}

// Sends one full frame after the other, each when the previous has completed.
class CSender : public Tavik::Port::CProtocolBase {
public:
    explicit CSender(Tavik::Port::CPortBase* port) : CProtocolBase(port, 0), m_frame(port->MaxMessageSize())
    {
        port->RegisterProtocol(this);
    }
    ~CSender() override { GetPort()->UnregisterProtocol(this); }

    void SendOne()
    {
        Tavik::CBitStreamO stream(m_frame.data(), static_cast<uint32_t>(m_frame.size() * 8));
        GetPort()->WriteHeader(this, stream, 1, nullptr);
        stream.SetBitPos(static_cast<uint32_t>((m_frame.size() - 2) * 8));
        GetPort()->WriteTrailer(this, stream);
        m_pending = Send(stream) >= 0;
    }
    void OnSendComplete(uint32_t) override { m_pending = false; }
    void Dispatch(Tavik::CBitStreamI&, const Tavik::Port::SMsgHeader&) override {}
    int32_t GetProtocolId() const override { return 3; }
    size_t FrameSize() const { return m_frame.size(); }
    bool m_pending = false;

private:
    std::vector<uint8_t> m_frame;
};

void DownloadThroughTheStack(benchmark::State& state)
{
    constexpr size_t kTotal = 64u << 20;
    wxEvtHandler owner;
    auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
    bus->Plug();
    Orsk::USB::CFactory factory(&owner, -1, std::move(bus));
    factory.GetManager().GetRescanTimer().Notify();
    Orsk::Port::CPortUSB port(&factory, Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &owner, 0);
    for (int i = 0; i < 10; ++i)
        Pump();
    CSender sender(&port);
    double cpuSeconds = 0;
    for (auto _ : state) {
        const std::clock_t cpuStart = std::clock();
        for (size_t sent = 0; sent < kTotal; sent += sender.FrameSize()) {
            sender.SendOne();
            while (sender.m_pending)
                Pump();
        }
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    }
    const double megabytes = static_cast<double>(kTotal) * static_cast<double>(state.iterations()) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(kTotal) * state.iterations());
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

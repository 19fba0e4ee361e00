// Listing a large partition: the program's file-transfer client asks the virtual instrument
// over the loopback link for the state and every file of a partition of 2,500 to 20,000
// files, as the file manager does after it connects. The figure is the client's and the
// instrument's cost per file; the goal is a list that grows linearly with the files.
#include <map>

#include <benchmark/benchmark.h>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "sim/loopbacklink.h"
#include "sim/partitionfill.h"
#include "sim/virtualinstrument.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferdriver.h"

namespace {

constexpr int kSampLib = 0;
constexpr uint32_t kSampleKind = 0x75736D70; // "usmp"

class CListing : public Sorvel::Test::CFileTransferDriver {
public:
    using CFileTransferDriver::CFileTransferDriver;
    void OnPartitionState(EStatus status, const Orsk::Protocol::FileTransfer::CFileMap& files,
                          const Orsk::Protocol::FileTransfer::SPartitionInfo&, const wxString&) override
    {
        m_status = status;
        m_count = 0;
        for ([[maybe_unused]] const auto& entry : files)
            ++m_count;
    }
    int m_status = -1;
    size_t m_count = 0;
};

void BM_ListPartition(benchmark::State& state)
{
    const auto files = static_cast<uint32_t>(state.range(0));
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(10);
    Sim::MakeRoomFor(profile.partitions.at(kSampLib), files, 4096);
    Sim::AddFiles(profile.partitions.at(kSampLib), files, 64, kSampleKind, "Sound");
    Sim::CVirtualInstrument instrument(std::move(profile));
    Sim::CLoopbackPort port(instrument);
    CListing listing(&port, 10);
    if (!port.Plug() || !Sorvel::Test::PumpUntil([&] { return port.IsOpen(); }) || !listing.AwaitIdle() ||
        listing.ListPartitions().empty() || !listing.Run(listing.Client().Begin(kSampLib))) {
        state.SkipWithError("the instrument did not connect");
        return;
    }
    for (auto _ : state) {
        if (!listing.Run(listing.Client().QueryPartitionStateAndFileList(kSampLib), 600000) ||
            listing.m_status != 0 || listing.m_count != files) {
            state.SkipWithError("the partition was not listed whole");
            return;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * files);
    state.SetComplexityN(files);
}
BENCHMARK(BM_ListPartition)
    ->ArgName("files")
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

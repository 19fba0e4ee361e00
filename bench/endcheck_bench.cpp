// What the end check costs a run of 2,000 files on a virtual instrument on the virtual USB
// bus: a rename of every file with the check and without it, the check's listing alone, and
// its compare alone; the check's share of the run is printed as a ratio.
#include <chrono>
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/manyfilesprofile.h"
#include "bench/silentcallback.h"
#include "orsk/filemanager/endcheck/endcheck.h"
#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "sim/modelprofiles.h"
#include "tests/support/managersession.h"

namespace {

using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::CFile;

constexpr int kProgram = 7;  // the Brallo 3's program partition
constexpr int kFiles = 2000;
constexpr int kBankSize = 64;
constexpr int kLimitMs = 600000;

struct SRig {
    explicit SRig(bool check)
        : profile(ManyFilesProfile(kFiles)), link(Sorvel::Test::MakeUSBLink(profile)), session(*link, profile, listener, Settings(check))
    {
    }
    static Orsk::FileManager::CFileManager::SSettings Settings(bool check)
    {
        Orsk::FileManager::CFileManager::SSettings settings;
        settings.endCheck = check;
        return settings;
    }

    Sim::SInstrumentProfile profile;
    CSilentCallback listener;
    std::unique_ptr<Sorvel::Test::IInstrumentLink> link;
    Sorvel::Test::CManagerSession session;
};

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every file renamed, each name alternating between two spellings from one run to the next.
bool RenameAll(Orsk::FileManager::CFileManager& manager, int round)
{
    ICommand::Locations locations;
    wxArrayString names;
    for (int i = 0; i < kFiles; ++i) {
        locations.push_back({kProgram, i / kBankSize, i % kBankSize});
        names.Add(wxString::Format(round % 2 ? "F%d" : "G%d", i));
    }
    return manager.SetFileProps(ICommand::PROPS_RENAME, locations, names, {}) == ICommand::RESULT_SUCCESS;
}

double g_runWithout = 0;
double g_runWith = 0;
double g_listing = 0;
double g_compare = 0;

void RenameRun(benchmark::State& state)
{
    const bool check = state.range(0) != 0;
    SRig rig(check);
    if (!rig.session.Start(kLimitMs)) {
        state.SkipWithError("no session with the virtual instrument");
        return;
    }
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!RenameAll(rig.session.Manager(), round++) || !rig.session.AwaitIdle(kLimitMs) ||
            !rig.listener.failure.empty()) {
            state.SkipWithError(("the rename failed: " + rig.listener.failure).utf8_str());
            return;
        }
        const double seconds = Seconds(start);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    (check ? g_runWith : g_runWithout) = total / static_cast<double>(state.iterations());
}
BENCHMARK(RenameRun)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The check's listing: every partition read again.
void Listing(benchmark::State& state)
{
    SRig rig(false);
    if (!rig.session.Start(kLimitMs)) {
        state.SkipWithError("no session with the virtual instrument");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (rig.session.Manager().RefreshAllPartitions() != ICommand::RESULT_SUCCESS ||
            !rig.session.AwaitIdle(kLimitMs)) {
            state.SkipWithError("the listing failed");
            return;
        }
        const double seconds = Seconds(start);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    g_listing = total / static_cast<double>(state.iterations());
}
BENCHMARK(Listing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The check's own work: the state read from the live partitions, the expected end of a
// rename of every file, and the compare.
void Compare(benchmark::State& state)
{
    SRig rig(false);
    if (!rig.session.Start(kLimitMs)) {
        state.SkipWithError("no session with the virtual instrument");
        return;
    }
    auto& manager = rig.session.Manager();
    const auto before = Orsk::FileManager::EndCheck::CInstrumentState::Read(manager);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Orsk::FileManager::EndCheck::CExpectedEnd end(before);
        const auto result = Orsk::FileManager::EndCheck::CEndCheck::Check(manager, end);
        if (!result.IsEqual()) {
            state.SkipWithError("the compare found a difference where there is none");
            return;
        }
        const double seconds = Seconds(start);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    g_compare = total / static_cast<double>(state.iterations());
}
BENCHMARK(Compare)->UseManualTime()->Unit(benchmark::kMillisecond);

// The shares, once every benchmark has run: printed as the program ends.
struct SShares {
    ~SShares()
    {
        if (g_runWithout > 0 && g_runWith > 0)
            std::printf("end check share of a rename of %d files: %.1f %% (%.3f s with, %.3f s without)\n", kFiles,
                        100.0 * (g_runWith - g_runWithout) / g_runWithout, g_runWith, g_runWithout);
        if (g_runWithout > 0 && g_listing > 0)
            std::printf("listing and compare against the run: %.1f %% (listing %.3f s, compare %.4f s)\n",
                        100.0 * (g_listing + g_compare) / g_runWithout, g_listing, g_compare);
    }
} g_shares;

} // namespace

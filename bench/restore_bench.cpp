// Restores of an instrument that reports no CRCs (a fourth Lunder) holding 200 sounds, through
// the real session and backup feature on the virtual USB bus: the restore of its own backup,
// which reads every sound of the backup's name and size back to compare its bytes and sends
// nothing, against the restore of that backup into the instrument emptied, which sends every
// sound. The seconds of each and the MB/s, so that the reads' cost stands beside the sends
// they spare.
#include <algorithm>
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "orsk/filesystem/filesystem.h"
#include "sim/instrumentcontent.h"
#include "sim/instrumentprofile.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/feature/backupsession.h"

namespace {

constexpr int kSounds = 200;

// The sample library holds copies of the demo's first sample under names of their own, each
// with a byte of its own; nothing else holds files.
void Sounds(Sim::SInstrumentProfile& profile)
{
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        if (partition.name != "Samp Lib") {
            partition.content.clear();
            continue;
        }
        const Sim::SPlacedFile model = partition.content.front();
        partition.content.clear();
        partition.blockCount *= 8;
        int bank = 0;
        int32_t location = 0;
        for (int i = 0; i < kSounds; ++i) {
            Sim::SPlacedFile placed = model;
            placed.key = {bank, location};
            placed.file.name = "Sound " + std::to_string(i);
            placed.file.data[placed.file.data.size() / 2] ^= static_cast<uint8_t>(i);
            partition.content.push_back(std::move(placed));
            if (static_cast<uint32_t>(++location) == partition.banks[static_cast<size_t>(bank)].size) {
                ++bank;
                location = 0;
            }
        }
    }
}

double SoundMB(Sorvel::Test::CBackupSession& session)
{
    double bytes = 0;
    session.m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t p = 0; p < content.PartitionCount(); ++p)
            for (const auto& [key, file] : content.Files(p))
                bytes += static_cast<double>(file.data.size());
    });
    return bytes / 1e6;
}

class CBench : public Sorvel::Test::CBackupSession {};

// empty: every iteration restores into the instrument emptied; else into the instrument as
// it was backed up.
void Restore(benchmark::State& state, bool empty)
{
    CBench session;
    session.Start("lunder4", Sounds);
    const double mb = SoundMB(session);
    const Sim::SInstrumentProfile full = CBench::Profile("lunder4", Sounds);
    Sim::SInstrumentProfile emptied = full;
    for (Sim::SPartitionProfile& partition : emptied.partitions)
        partition.content.clear();
    const wxString folder = session.m_scratch.Path("backups");
    Orsk::FileSystem::MakeDir(folder);
    const wxString archive = folder + "/Sounds." + session.Extension();
    if (session.RunBackup(archive) != "Backup completed successfully.") {
        state.SkipWithError("the backup did not complete");
        return;
    }
    const char* expected = empty ? "Restore completed successfully." : "Restore completed: Instrument is up to date.";
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (empty)
            session.Switch(emptied);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::string result = session.RunRestore(archive);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        if (result != expected) {
            state.SkipWithError(result.c_str());
            break;
        }
    }
    state.counters["MB"] = mb;
    state.counters["seconds_per_restore"] = seconds / std::max(runs, 1);
    state.counters["MB_per_s"] = mb * runs / std::max(seconds, 1e-9);
}

// Every sound read back, none sent.
void BM_RestoreUpToDateWithoutCRCs(benchmark::State& state) { Restore(state, false); }
// Every sound sent.
void BM_RestoreIntoEmptyInstrument(benchmark::State& state) { Restore(state, true); }

BENCHMARK(BM_RestoreUpToDateWithoutCRCs)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RestoreIntoEmptyInstrument)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

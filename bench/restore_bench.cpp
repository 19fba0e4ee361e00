// Restores through the real session and backup feature on the virtual USB bus.
//
// An instrument that reports no CRCs (a fourth Lunder) holding 200 sounds: the restore of its
// own backup, which reads every sound of the backup's name and size back to compare its bytes
// and sends nothing, against the restore of that backup into the instrument emptied, which
// sends every sound. The seconds of each and the MB/s, so that the reads' cost stands beside
// the sends they spare.
//
// 2,000 sounds of 100 kB (200 MB) restored into the instrument emptied, beside the backup of
// the same sounds timed in the same round: the restore's MB/s against the backup's (the goal:
// at least 1, the median of the rounds), and the window thread's CPU time per file (the goal:
// at most 0.2 ms; the virtual instrument answers on that thread too, so part of it is the
// instrument's).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/soundbanksprofile.h"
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

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_RestoreOfSoundsAgainstBackup(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const auto fileSize = static_cast<uint32_t>(state.range(1) * 1000);
    const double mb = files * static_cast<double>(fileSize) / 1e6;
    const auto sounds = [files, fileSize](Sim::SInstrumentProfile& profile) { SoundBanks(profile, files, fileSize, 350); };
    CBench session;
    session.Start("lunder4", sounds);
    const Sim::SInstrumentProfile full = CBench::Profile("lunder4", sounds);
    Sim::SInstrumentProfile emptied = full;
    for (Sim::SPartitionProfile& partition : emptied.partitions)
        partition.content.clear();
    const wxString folder = session.m_scratch.Path("backups");
    Orsk::FileSystem::MakeDir(folder);
    int run = 0;
    double restoreWall = 0;
    double backupWall = 0;
    double cpu = 0;
    std::vector<double> ofBackup;
    for (auto _ : state) {
        state.PauseTiming();
        const wxString archive = folder + wxString::Format("/Run%d.", ++run) + session.Extension();
        if (run > 1)
            session.Switch(full);
        auto start = std::chrono::steady_clock::now();
        const std::string backedUp = session.RunBackup(archive);
        const double backup = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (backedUp != "Backup completed successfully.") {
            state.SkipWithError(backedUp.c_str());
            break;
        }
        session.Switch(emptied);
        state.ResumeTiming();
        const double startCpu = ThreadSeconds();
        start = std::chrono::steady_clock::now();
        const std::string restored = session.RunRestore(archive);
        const double restore = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ThreadSeconds() - startCpu;
        if (restored != "Restore completed successfully.") {
            state.SkipWithError(restored.c_str());
            break;
        }
        restoreWall += restore;
        backupWall += backup;
        ofBackup.push_back(backup / restore);
        Orsk::FileSystem::RemoveFile(archive);
    }
    const int runs = std::max(static_cast<int>(ofBackup.size()), 1);
    state.counters["MB"] = mb;
    state.counters["MB_per_s"] = mb * runs / std::max(restoreWall, 1e-9);
    state.counters["backup_MB_per_s"] = mb * runs / std::max(backupWall, 1e-9);
    // The restore's pace against the backup's within each round (a shared machine changes
    // pace from one minute to the next): the median.
    std::sort(ofBackup.begin(), ofBackup.end());
    state.counters["of_backup"] = ofBackup.empty() ? 0 : ofBackup[ofBackup.size() / 2];
    state.counters["GUI_CPU_ms_per_file"] = cpu * 1000 / files / runs;
}

BENCHMARK(BM_RestoreOfSoundsAgainstBackup)
    ->ArgNames({"files", "kB"})
    ->Args({2000, 100})
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_RestoreUpToDateWithoutCRCs)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RestoreIntoEmptyInstrument)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

// Backups of 1,000 sounds (100 MB), of 2,000 sounds (200 MB) and of 4 long sounds (100 MB) from a virtual instrument
// on the virtual USB bus, through the real session and backup feature: the MB/s from the
// start to the archive in place (the target at 2,000 sounds: at least 150 MB/s), the GUI
// thread's CPU time per MB and per file, and the longest time the GUI thread went without
// letting events through while the archive was written (the target: at most 50 ms).
#include <time.h>

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "orsk/filemanager/feature/backup/backup.h"
#include "orsk/filesystem/filesystem.h"
#include "sim/instrumentprofile.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/eventpump.h"

namespace {

constexpr int kBanks = 32;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The sample library holds the sounds in 32 banks; nothing else holds files.
void Sounds(Sim::SInstrumentProfile& profile, int files, uint32_t fileSize)
{
    const uint64_t bytes = uint64_t(files) * fileSize;
    const int perBank = (files + kBanks - 1) / kBanks;
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        partition.content.clear();
        if (partition.name != "Samp Lib")
            continue;
        partition.banks.clear();
        for (int b = 0; b < kBanks; ++b)
            partition.banks.push_back({"B" + std::to_string(b), static_cast<uint32_t>(perBank)});
        partition.blockCount = 8192 * static_cast<uint32_t>((bytes + 99999999) / 100000000);
        for (int i = 0; i < files; ++i) {
            Sim::SPlacedFile placed;
            placed.key = {i / perBank, i % perBank};
            placed.file.name = "Sound " + std::to_string(i);
            placed.file.typeCode = 0x75736D70;  // "usmp"
            placed.file.fileVersion = 100;
            placed.file.time = 1700000000u;
            placed.file.data = Sorvel::Test::SoundData(fileSize, static_cast<uint32_t>(i));
            placed.file.size = static_cast<uint32_t>(placed.file.data.size());
            partition.content.push_back(std::move(placed));
        }
    }
}

class CBench : public Sorvel::Test::CBackupSession {};

void BM_BackupOfSounds(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const auto fileSize = static_cast<uint32_t>(state.range(1) * 1000);
    const double mb = files * static_cast<double>(fileSize) / 1e6;
    CBench session;
    session.Start("brallo4", [files, fileSize](Sim::SInstrumentProfile& profile) { Sounds(profile, files, fileSize); });
    const wxString folder = session.m_scratch.Path("backups");
    Orsk::FileSystem::MakeDir(folder);
    int run = 0;
    double longestStall = 0;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const wxString archive = folder + wxString::Format("/Run%d.", ++run) + session.Extension();
        auto last = std::chrono::steady_clock::now();
        bool writing = false;
        session.m_onYield = [&] {
            const auto now = std::chrono::steady_clock::now();
            if (writing)
                longestStall = std::max(longestStall, std::chrono::duration<double, std::milli>(now - last).count());
            writing = session.m_window.m_status[0] == "Finishing backup...";
            last = now;
        };
        const double startCpu = ThreadSeconds();
        const auto startWall = std::chrono::steady_clock::now();
        const std::string result = session.RunBackup(archive);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
        cpu += ThreadSeconds() - startCpu;
        if (result != "Backup completed successfully.") {
            state.SkipWithError(result.c_str());
            break;
        }
    }
    const int runs = std::max(run, 1);
    state.counters["MB"] = mb;
    state.counters["MB_per_s"] = mb * runs / std::max(wall, 1e-9);
    state.counters["GUI_CPU_ms_per_MB"] = cpu * 1000 / mb / runs;
    state.counters["GUI_CPU_ms_per_file"] = cpu * 1000 / files / runs;
    state.counters["longest_archive_stall_ms"] = longestStall;
}
BENCHMARK(BM_BackupOfSounds)
    ->ArgNames({"files", "kB"})
    ->Args({1000, 100})
    ->Args({2000, 100})
    ->Args({4, 25000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

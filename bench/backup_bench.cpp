// A backup of 1,000 sounds (100 MB) from a virtual instrument on the virtual USB bus,
// through the real session and backup feature: the wall time and the GUI thread's CPU time
// per MB, and the longest time the GUI thread went without letting events through while
// the archive was written (the target: at most 50 ms).
#include <time.h>

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "orsk/filemanager/feature/backup.h"
#include "orsk/filesystem/filesystem.h"
#include "sim/instrumentprofile.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/eventpump.h"

namespace {

constexpr int kFiles = 1000;
constexpr uint32_t kFileSize = 100 * 1000;
constexpr double kMB = kFiles * static_cast<double>(kFileSize) / 1e6;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The sample library holds the sounds, 32 banks of 32 locations; nothing else holds files.
void ThousandSounds(Sim::SInstrumentProfile& profile)
{
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        partition.content.clear();
        if (partition.name != "Samp Lib")
            continue;
        partition.banks.clear();
        for (int b = 0; b < 32; ++b)
            partition.banks.push_back({"B" + std::to_string(b), 32});
        partition.blockCount = 8192;
        for (int i = 0; i < kFiles; ++i) {
            Sim::SPlacedFile placed;
            placed.key = {i / 32, i % 32};
            placed.file.name = "Sound " + std::to_string(i);
            placed.file.typeCode = 0x75736D70;  // "usmp"
            placed.file.fileVersion = 100;
            placed.file.time = 1700000000u;
            placed.file.data = Sorvel::Test::SoundData(kFileSize, static_cast<uint32_t>(i));
            placed.file.size = static_cast<uint32_t>(placed.file.data.size());
            partition.content.push_back(std::move(placed));
        }
    }
}

class CBench : public Sorvel::Test::CBackupSession {};

void BM_BackupOfAThousandSounds(benchmark::State& state)
{
    CBench session;
    session.Start("brallo4", ThousandSounds);
    const wxString folder = session.m_scratch.Path("backups");
    Orsk::FileSystem::MakeDir(folder);
    int run = 0;
    double longestStall = 0;
    double cpu = 0;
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
        const std::string result = session.RunBackup(archive);
        cpu += ThreadSeconds() - startCpu;
        if (result != "Backup completed successfully.") {
            state.SkipWithError(result.c_str());
            break;
        }
    }
    state.counters["MB"] = kMB;
    state.counters["GUI_CPU_ms_per_MB"] = benchmark::Counter(cpu * 1000 / kMB / std::max(run, 1));
    state.counters["longest_archive_stall_ms"] = longestStall;
}
BENCHMARK(BM_BackupOfAThousandSounds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

// Backups of 1,000 sounds (100 MB), of 2,000 sounds (200 MB) and of 4 long sounds (100 MB) from a virtual instrument
// on the virtual USB bus, through the real session and backup feature: the MB/s from the
// start to the archive in place, and beside it the MB/s of the disk itself writing the same
// bytes into a new file of the same folder and flushing them (write + fsync, as the archive
// is made durable), timed in the same run right after each backup; their ratio is the goal
// (at least 0.6 of the disk). Also the GUI thread's CPU time per MB and per file (the virtual
// instrument answers on that thread too, so part of it is the instrument's), and the longest
// time the GUI thread went without letting events through while the archive was written
// (the target: at most 50 ms).
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/soundbanksprofile.h"
#include "orsk/filemanager/feature/backup/backup.h"
#include "orsk/filesystem/filesystem.h"
#include "sim/instrumentprofile.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/eventpump.h"

namespace {

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds the disk takes to write bytes into a new file at path in blocks of 1 MiB and flush
// them; negative when it cannot.
double DiskSeconds(const std::string& path, const std::vector<char>& bytes)
{
    constexpr size_t kBlock = 1 << 20;
    const auto start = std::chrono::steady_clock::now();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return -1;
    bool written = true;
    for (size_t at = 0; written && at < bytes.size(); at += kBlock) {
        const size_t n = std::min(kBlock, bytes.size() - at);
        written = write(fd, bytes.data() + at, n) == static_cast<ssize_t>(n);
    }
    written = written && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unlink(path.c_str());
    return written ? seconds : -1;
}

std::vector<char> ReadAll(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CBench : public Sorvel::Test::CBackupSession {};

void BM_BackupOfSounds(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const auto fileSize = static_cast<uint32_t>(state.range(1) * 1000);
    const double mb = files * static_cast<double>(fileSize) / 1e6;
    CBench session;
    session.Start("brallo4", [files, fileSize](Sim::SInstrumentProfile& profile) { SoundBanks(profile, files, fileSize, 450); });
    const wxString folder = session.m_scratch.Path("backups");
    Orsk::FileSystem::MakeDir(folder);
    int run = 0;
    double longestStall = 0;
    double cpu = 0;
    double wall = 0;
    double disk = 0;
    double archiveMB = 0;
    std::vector<double> ofDisk;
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
        const double wallBefore = wall;
        const double startCpu = ThreadSeconds();
        const auto startWall = std::chrono::steady_clock::now();
        const std::string result = session.RunBackup(archive);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
        cpu += ThreadSeconds() - startCpu;
        if (result != "Backup completed successfully.") {
            state.SkipWithError(result.c_str());
            break;
        }
        state.PauseTiming();
        const std::vector<char> bytes = ReadAll(archive);
        archiveMB = static_cast<double>(bytes.size()) / 1e6;
        const double seconds = DiskSeconds((folder + wxString::Format("/Disk%d.bin", run)).ToStdString(), bytes);
        state.ResumeTiming();
        if (seconds < 0) {
            state.SkipWithError("the disk's own write of the archive's bytes failed");
            break;
        }
        disk += seconds;
        ofDisk.push_back(seconds / (wall - wallBefore));
        Orsk::FileSystem::RemoveFile(archive);
    }
    const int runs = std::max(run, 1);
    state.counters["MB"] = mb;
    state.counters["MB_per_s"] = mb * runs / std::max(wall, 1e-9);
    state.counters["disk_MB_per_s"] = archiveMB * runs / std::max(disk, 1e-9);
    // The disk's time for the archive's bytes against the backup's, within each round (the
    // disk of a shared machine changes pace from one second to the next): the median share
    // of the disk's pace.
    std::sort(ofDisk.begin(), ofDisk.end());
    state.counters["of_disk"] = ofDisk.empty() ? 0 : ofDisk[ofDisk.size() / 2];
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
    ->Iterations(3)
    ->UseRealTime();

} // namespace

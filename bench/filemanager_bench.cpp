// The file manager's own cost per file: plans of 1,000 small files downloaded into and
// uploaded from a virtual instrument on the virtual USB bus, through the real file-transfer
// client, with the GUI thread's CPU time per file and the files per second; a partition of
// 10,000 files read into the live partitions, over the bus and on its own; and one file
// downloaded into that partition, with the live picture brought up to date.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "bench/manyfilesprofile.h"
#include "bench/silentcallback.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "tests/support/containerwriter.h"
#include "tests/support/managersession.h"

namespace {

using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;

constexpr int kProgram = 7;  // the Brallo 3's program partition
constexpr int kFiles = 1000;
constexpr int kListed = 10000;
constexpr int kLimitMs = 600000;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The GUI thread's CPU time in user space alone: without the kernel's file-system work of
// creating, syncing and renaming the files.
double ThreadUserSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
}

// How often the GUI thread went to sleep: each wait for the other side costs a hand-off,
// which on a busy or virtual machine outweighs the work done between them.
long ThreadSleeps()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

struct SRig {
    explicit SRig(int files)
        : profile(ManyFilesProfile(files)),
          link(Sorvel::Test::MakeUSBLink(profile)),
          session(*link, profile, listener)
    {
    }

    Sim::SInstrumentProfile profile;
    CSilentCallback listener;
    std::unique_ptr<Sorvel::Test::IInstrumentLink> link;
    Sorvel::Test::CManagerSession session;
};

ICommand::Locations AllFiles(Orsk::FileManager::CFileManager& manager)
{
    ICommand::Locations locations;
    const Orsk::FileManager::CPartition& live = *manager.GetPartition(kProgram);
    for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it)
        locations.push_back(it->second->GetFileLocation());
    return locations;
}

// The GUI thread's CPU time (all and user) and the wall time of the measured runs of a plan.
struct SPlanClock {
    double gui = 0;
    double user = 0;
    double wall = 0;
    double guiStart = 0;
    double userStart = 0;
    std::chrono::steady_clock::time_point wallStart;

    void Start()
    {
        guiStart = ThreadSeconds();
        userStart = ThreadUserSeconds();
        wallStart = std::chrono::steady_clock::now();
    }
    void Stop()
    {
        gui += ThreadSeconds() - guiStart;
        user += ThreadUserSeconds() - userStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    void Report(benchmark::State& state) const
    {
        const double files = static_cast<double>(kFiles) * static_cast<double>(state.iterations());
        state.counters["gui_cpu_us_per_file"] = 1e6 * gui / files;
        state.counters["gui_user_us_per_file"] = 1e6 * user / files;
        state.counters["files_per_s"] = files / wall;
    }
};

void DownloadPlan(benchmark::State& state)
{
    SRig rig(0);
    if (!rig.session.Start(kLimitMs)) {
        state.SkipWithError("no session with the virtual instrument");
        return;
    }
    Orsk::FileSystem::CTempFolder folder(Orsk::FileSystem::CTempFolder::Mode_RemoveWithOwner);
    Orsk::FileManager::CLocalFileCollection files;
    for (int i = 0; i < kFiles; ++i) {
        Sorvel::Test::SContainerFile file;
        file.bank = -1;
        file.location = -1;
        file.payload = std::string(64, static_cast<char>(i));
        const wxString path = wxFileName(folder.GetPath(), wxString::Format("N%d.ub3f", i)).GetFullPath();
        Sorvel::Test::WriteContainer(path, file);
        files.Add(Orsk::FileManager::CLocalFile::Create(path));
    }
    auto& manager = rig.session.Manager();
    SPlanClock clock;
    for (auto _ : state) {
        clock.Start();
        if (manager.Download(Orsk::FileManager::SDownloadTarget({kProgram, -1, -1}), files, ICommand::REPLACE_NONE) !=
                ICommand::RESULT_SUCCESS ||
            !rig.session.AwaitIdle(kLimitMs) || rig.listener.Failed()) {
            state.SkipWithError(("the download plan failed: " + rig.listener.failure + " " +
                                 manager.GetErrorDetail()).utf8_str());
            return;
        }
        clock.Stop();
        state.PauseTiming();
        const bool deleted = manager.Delete(AllFiles(manager)) == ICommand::RESULT_SUCCESS &&
                             rig.session.AwaitIdle(kLimitMs) && !rig.listener.Failed();
        rig.link->Access([](Sim::CVirtualInstrument& instrument) { instrument.ClearLog(); });
        state.ResumeTiming();
        if (!deleted) {
            state.SkipWithError("the downloaded files could not be deleted");
            return;
        }
    }
    clock.Report(state);
}
BENCHMARK(DownloadPlan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void UploadPlan(benchmark::State& state)
{
    SRig rig(kFiles);
    if (!rig.session.Start(kLimitMs)) {
        state.SkipWithError("no session with the virtual instrument");
        return;
    }
    auto& manager = rig.session.Manager();
    const ICommand::Locations locations = AllFiles(manager);
    Orsk::FileSystem::CTempFolder folder(Orsk::FileSystem::CTempFolder::Mode_RemoveWithOwner);
    SPlanClock clock;
    for (auto _ : state) {
        clock.Start();
        if (manager.Upload(locations, ICommand::BANK_FOLDER_NONE, folder.GetPath()) != ICommand::RESULT_SUCCESS ||
            !rig.session.AwaitIdle(kLimitMs) || rig.listener.Failed()) {
            state.SkipWithError(("the upload plan failed: " + rig.listener.failure + " " +
                                 manager.GetErrorDetail()).utf8_str());
            return;
        }
        clock.Stop();
        state.PauseTiming();
        wxArrayString written;
        wxDir::GetAllFiles(folder.GetPath(), &written);
        for (const wxString& path : written)
            wxRemoveFile(path);
        rig.link->Access([](Sim::CVirtualInstrument& instrument) { instrument.ClearLog(); });
        state.ResumeTiming();
    }
    clock.Report(state);
}
BENCHMARK(UploadPlan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The whole reading of a 10,000-file partition over the bus: the client's requests per file
// and the live partition's taking of the list.
void ListingOverTheBus(benchmark::State& state)
{
    SRig rig(kListed);
    if (!rig.session.Start(kLimitMs)) {
        state.SkipWithError("no session with the virtual instrument");
        return;
    }
    auto& manager = rig.session.Manager();
    double gui = 0;
    long sleeps = 0;
    for (auto _ : state) {
        const double guiStart = ThreadSeconds();
        const long sleepsStart = ThreadSleeps();
        if (manager.RefreshPartition(kProgram) != ICommand::RESULT_SUCCESS || !rig.session.AwaitIdle(kLimitMs) ||
            manager.GetPartition(kProgram)->GetFileCount() != static_cast<size_t>(kListed)) {
            state.SkipWithError("the partition was not read");
            return;
        }
        gui += ThreadSeconds() - guiStart;
        sleeps += ThreadSleeps() - sleepsStart;
        rig.link->Access([](Sim::CVirtualInstrument& instrument) { instrument.ClearLog(); });
    }
    const double listings = static_cast<double>(state.iterations());
    state.counters["gui_cpu_ms"] = 1000.0 * gui / listings;
    state.counters["gui_sleeps_per_file"] = static_cast<double>(sleeps) / listings / kListed;
}
BENCHMARK(ListingOverTheBus)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One small file downloaded into a partition of 10,000 files, until the live picture holds
// it: what a user waits for after dropping a file on a full partition.
void DownloadIntoALargePartition(benchmark::State& state)
{
    SRig rig(kListed);
    if (!rig.session.Start(kLimitMs)) {
        state.SkipWithError("no session with the virtual instrument");
        return;
    }
    Orsk::FileSystem::CTempFolder folder(Orsk::FileSystem::CTempFolder::Mode_RemoveWithOwner);
    Sorvel::Test::SContainerFile container;
    container.bank = -1;
    container.location = -1;
    container.payload = std::string(64, 'd');
    const wxString path = wxFileName(folder.GetPath(), "Dropped.ub3f").GetFullPath();
    Sorvel::Test::WriteContainer(path, container);
    Orsk::FileManager::CLocalFileCollection files;
    files.Add(Orsk::FileManager::CLocalFile::Create(path));
    auto& manager = rig.session.Manager();
    const Orsk::FileManager::CPartition& live = *manager.GetPartition(kProgram);
    double gui = 0;
    for (auto _ : state) {
        const double guiStart = ThreadSeconds();
        if (manager.Download(Orsk::FileManager::SDownloadTarget({kProgram, -1, -1}), files,
                             ICommand::REPLACE_NONE) != ICommand::RESULT_SUCCESS ||
            !rig.session.AwaitIdle(kLimitMs) || rig.listener.Failed() ||
            live.GetFileCount() != static_cast<size_t>(kListed) + 1) {
            state.SkipWithError(("the download failed: " + rig.listener.failure + " " + manager.GetErrorDetail())
                                    .utf8_str());
            return;
        }
        gui += ThreadSeconds() - guiStart;
        state.PauseTiming();
        CFile* dropped = nullptr;
        const bool deleted =
            live.FindFileByName(wxS("Dropped"), dropped, false) == Orsk::FileManager::CPartition::PARTITION_DONE &&
            manager.Delete({dropped->GetFileLocation()}) == ICommand::RESULT_SUCCESS &&
            rig.session.AwaitIdle(kLimitMs) && !rig.listener.Failed();
        rig.link->Access([](Sim::CVirtualInstrument& instrument) { instrument.ClearLog(); });
        state.ResumeTiming();
        if (!deleted) {
            state.SkipWithError("the downloaded file could not be deleted");
            return;
        }
    }
    state.counters["gui_cpu_ms"] = 1000.0 * gui / static_cast<double>(state.iterations());
}
BENCHMARK(DownloadIntoALargePartition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The live partition's share alone: a reported list of 10,000 files taken into the picture.
void ListingIntoTheLivePartition(benchmark::State& state)
{
    Orsk::Protocol::FileTransfer::CFileMap files;
    for (int i = 0; i < kListed; ++i) {
        auto file = std::make_unique<CFile>(SFileLocation{kProgram, i / 320, i % 320});
        file->SetName(wxString::Format("F%d", i));
        file->SetSize(16);
        file->SetCRC(i);
        files.Insert(std::move(file));
    }
    Orsk::FileManager::CPartition live;
    double gui = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        live.SetFiles(files);
        gui += ThreadSeconds() - start;
    }
    state.counters["cpu_ms"] = 1000.0 * gui / static_cast<double>(state.iterations());
}
BENCHMARK(ListingIntoTheLivePartition)->Unit(benchmark::kMillisecond);

} // namespace

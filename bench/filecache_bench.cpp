// The file cache with 8,000 entries: an add of a small file into a cache well below its
// maximum, and an add of 1 MB into a cache at its maximum, which evicts the oldest entries
// to make room. The cached files are sparse, so the folders cost no disk space; the added
// files are real. Goal: an add into the full cache well under 5 ms.
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/tempfolder.h"

using Orsk::FileManager::CFileCache;
using Orsk::FileManager::CLocalFile;

namespace {

constexpr int kEntries = 8000;

std::string Native(const wxString& path)
{
    return path.utf8_string();
}

void WriteFile(const wxString& path, size_t size, bool sparse)
{
    const int fd = ::open(Native(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (sparse) {
        (void)!::ftruncate(fd, static_cast<off_t>(size));
    } else {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 131 + size);
        (void)!::write(fd, bytes.data(), bytes.size());
    }
    ::close(fd);
}

// A cache folder holding kEntries files of the given size, each with its own time.
void FillCache(const wxString& folder, size_t fileSize)
{
    Orsk::FileSystem::MakeDir(folder + "/Data");
    std::string index = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root version=\"1\">\n";
    char name[64];
    char entry[160];
    for (int i = 0; i < kEntries; ++i) {
        std::snprintf(name, sizeof name, "cached%05d.usmp", i);
        WriteFile(folder + "/Data/" + name, fileSize, true);
        std::snprintf(entry, sizeof entry,
                      "  <entry date=\"2024-01-%02d\" time=\"%02d:%02d:%02d\" name=\"%s\"/>\n",
                      1 + i / 3600 % 28, i / 60 % 60, i % 60, i % 60, name);
        index += entry;
    }
    index += "</root>\n";
    FILE* out = std::fopen(Native(folder + "/cache_db.xml").c_str(), "w");
    std::fwrite(index.data(), 1, index.size(), out);
    std::fclose(out);
}

void AddNewFiles(benchmark::State& state, size_t cachedSize, size_t addedSize)
{
    Orsk::FileSystem::CTempFolder scratch(Orsk::FileSystem::CTempFolder::Mode_RemoveWithOwner);
    const wxString folder = scratch.GetPath() + "/cache";
    FillCache(folder, cachedSize);
    Orsk::FileSystem::MakeDir(scratch.GetPath() + "/in");
    const wxString source = scratch.GetPath() + "/in/source.usmp";
    WriteFile(source, addedSize, false);

    CFileCache cache(folder, 1024);
    int64_t index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every add is a file the cache does not hold yet.
        const wxString path = wxString::Format("%s/in/added%07lld.usmp", scratch.GetPath(),
                                               static_cast<long long>(index++));
        (void)!::link(Native(source).c_str(), Native(path).c_str());
        state.ResumeTiming();
        if (cache.Add(CLocalFile::Create(path)) != Orsk::FileManager::CACHE_OK)
            state.SkipWithError("add failed");
    }
    state.counters["entries"] = static_cast<double>(cache.GetEntryCount());
    state.counters["sizeMB"] = cache.GetSizeMB();
}

// 8,000 files of 64 KiB (500 MB): nothing is evicted.
void AddSmallFile(benchmark::State& state)
{
    AddNewFiles(state, 64 * 1024, 16 * 1024);
}

// 8,000 files of 134,000 bytes (1022.3 MB) at a maximum of 1024 MB: once full, every
// megabyte added evicts about eight of the oldest files.
void AddIntoFullCache(benchmark::State& state)
{
    AddNewFiles(state, 134000, 1 << 20);
}

// Building the cache reads the index and measures the data folder once.
void OpenCache(benchmark::State& state)
{
    Orsk::FileSystem::CTempFolder scratch(Orsk::FileSystem::CTempFolder::Mode_RemoveWithOwner);
    const wxString folder = scratch.GetPath() + "/cache";
    FillCache(folder, 64 * 1024);
    for (auto _ : state) {
        CFileCache cache(folder, 1024);
        benchmark::DoNotOptimize(cache.GetEntryCount());
    }
}

BENCHMARK(AddSmallFile)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(AddIntoFullCache)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(OpenCache)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filemanager/localfile.h"
#include "tests/orsk/filemanager/filecache/filecachetestbase.h"

using namespace Orsk::FileManager;
using namespace Sorvel::Test;

namespace {

class FileCacheThreads : public CFileCacheTest {};

std::string Name(const char* stem, int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d.usmp", stem, i);
    return name;
}

} // namespace

// The sound library's worker adds the files it has downloaded while the GUI thread trims,
// looks files up and measures the cache. Run under ThreadSanitizer as well.
TEST_F(FileCacheThreads, AddsFromAWorkerWhileTheGuiThreadTrims)
{
    constexpr int kOld = 40;
    constexpr int kNew = 16;
    // A cache exactly at its maximum: every megabyte added evicts the oldest one.
    std::vector<SIndexEntry> index;
    for (int i = 0; i < kOld; ++i) {
        Sparse(Data(Name("old", i)), 1.0);
        index.push_back({Name("old", i), "2024-01-15", "08:00:" + Name("", i).substr(0, 2)});
    }
    Sparse(Data("base.usmp"), 1024 - kOld);
    index.push_back({"base.usmp", "2024-02-01"});
    WriteIndex(index);
    std::vector<wxString> sources;
    for (int i = 0; i < kNew; ++i)
        sources.push_back(Sound(Name("new", i), std::string(1 << 20, char('a' + i))));

    CFileCache cache(Folder(), 1024);
    ASSERT_EQ(cache.GetSizeMB(), 1024u);
    std::atomic<bool> done{false};
    std::vector<int> results;
    std::thread worker([&] {
        for (const wxString& source : sources)
            results.push_back(cache.Add(CLocalFile::Create(source)));
        done = true;
    });
    int rounds = 0;
    while (!done) {
        cache.Trim();
        cache.SetTrimAllowed(true);
        bool cached = false;
        cache.IsCached({"old00.usmp", 0}, &cached);
        cache.GetSizeMB();
        cache.GetEntryCount();
        ++rounds;
    }
    worker.join();

    EXPECT_EQ(results, std::vector<int>(kNew, CACHE_OK));
    EXPECT_GT(rounds, 0);
    // The index and the data folder agree, and the cache fits again.
    const std::vector<std::string> files = DataFiles();
    EXPECT_EQ(cache.GetEntryCount(), files.size());
    for (const std::string& file : files)
        EXPECT_GE(cache.GetEntryTime(file), 0) << file;
    for (int i = 0; i < kNew; ++i)
        EXPECT_GE(cache.GetEntryTime(Name("new", i)), 0);
    EXPECT_LE(cache.GetSizeMB(), 1024u);
    EXPECT_EQ(files.size(), size_t(kOld + 1));
}

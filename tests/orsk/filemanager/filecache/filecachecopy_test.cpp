/*
 * Tests copying a cached file out of the cache on a worker thread, and how the outcome reaches the
 * listener. SetUp lays out a cache folder with one sound and its index, and each test makes its
 * own cache over it. CopyAsync answers at once: a refusal is its return value and brings no
 * report, while after CACHE_OK the outcome comes later, through events the test has to pump.
 * Cancelling or destroying the cache before then withdraws the report.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include "orsk/filemanager/filecache/copyasync.h"
#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filemanager/icachecopy.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/thread/threadhandler.h"
#include "tests/orsk/filemanager/filecache/filecachetestbase.h"
#include "tests/support/eventpump.h"

using namespace Orsk::FileManager;
using namespace Sorvel::Test;

namespace {

constexpr int64_t kCopiedOnJan15 = 1705302000;  // 2024-01-15 08:00:00 in the pinned zone

// A cache whose copy workers are refused by their pool, as when no thread can be created.
class CCacheWithoutWorkers : public CFileCache {
public:
    using CFileCache::CFileCache;

protected:
    // The real copy object is built and its pool stopped before it is handed out, so CopyAsync
    // takes its usual course up to the point where the worker has to start.
    std::unique_ptr<CCopyAsync> CreateCopy() override
    {
        std::unique_ptr<CCopyAsync> copy = CFileCache::CreateCopy();
        copy->GetPool().StopAll();
        return copy;
    }
};

// Runs a step of its own when told, as the file manager starts its next upload.
class CChainedListener : public ICacheCopy {
public:
    void OnCacheCopyFinished(bool success) override
    {
        results.push_back(success);
        // The step is taken out of the member before it is called, so it runs once and may set
        // another while it runs.
        if (next)
            std::exchange(next, nullptr)();
    }
    std::vector<bool> results;
    std::function<void()> next;
};

class FileCacheCopy : public CFileCacheTest {
protected:
    void SetUp() override
    {
        Sound("Grand.usmp", std::string(300000, 'g'), Data("Grand.usmp"));
        WriteIndex({{"Grand.usmp"}});
        Orsk::FileSystem::MakeDir(m_scratch.Path("out"));
    }

    // The CRC is read from the file on disk at every call, so a test that replaces the file has to
    // keep the old key first.
    SCacheKey Key() const { return {"Grand.usmp", CRCOf(Data("Grand.usmp"))}; }
    wxString TargetPath() const { return m_scratch.Path("out/.entry_3.temp"); }
    CLocalFilePtr Target() const { return CLocalFile::Create(TargetPath()); }
    // Takes the listener's own vector by reference, as the report is appended to it during the
    // pumping. It must be empty beforehand, or there is no wait.
    bool WaitForReport(const std::vector<bool>& results)
    {
        return PumpUntil([&] { return !results.empty(); });
    }

    CCopyRecorder m_listener;
};

} // namespace

TEST_F(FileCacheCopy, CopiesOnAWorkerAndRefreshesTheEntry)
{
    CFileCache cache(Folder(), 1024);
    ASSERT_EQ(cache.GetEntryTime("Grand.usmp"), kCopiedOnJan15);
    const int64_t before = wxDateTime::Now().GetTicks();
    ASSERT_EQ(cache.CopyAsync(Key(), Target(), &m_listener), CACHE_OK);
    EXPECT_TRUE(cache.IsCopying());
    EXPECT_TRUE(m_listener.results.empty());  // never from inside the call
    ASSERT_TRUE(WaitForReport(m_listener.results));
    EXPECT_EQ(m_listener.results, std::vector<bool>{true});
    EXPECT_FALSE(cache.IsCopying());
    EXPECT_EQ(ReadFile(TargetPath()), ReadFile(Data("Grand.usmp")));
    // Ticks are whole seconds and the copy can end within the second it began in, so an equal time
    // counts as refreshed.
    EXPECT_GE(cache.GetEntryTime("Grand.usmp"), before);
}

TEST_F(FileCacheCopy, RefusesWhatItDoesNotHold)
{
    Sound("Outside.usmp", "outside", m_scratch.Path("Outside.usmp"));
    CFileCache cache(Folder(), 1024);
    const int32_t crc = Key().crc;
    // From cache/Data, ../../ leads to the scratch folder, where Outside.usmp does exist, and its
    // own CRC is given: that refusal has to come from the path in the name. The other keys are
    // wrong in the name or the CRC alone.
    const SCacheKey cases[] = {
        {"Other.usmp", crc},
        {"Grand.usmp", crc + 1},
        {"Grand.usmp", -1},
        {"../../Outside.usmp", CRCOf(m_scratch.Path("Outside.usmp"))},
        {"", crc},
    };
    for (const SCacheKey& key : cases) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(cache.CopyAsync(key, Target(), &m_listener), CACHE_NOT_CACHED);
        EXPECT_FALSE(cache.IsCopying());
    }
    PumpPending();
    EXPECT_TRUE(m_listener.results.empty());
    EXPECT_FALSE(Orsk::FileSystem::FileExists(TargetPath()));
}

TEST_F(FileCacheCopy, ACorruptCachedFileIsDeleted)
{
    std::string bytes = ReadFile(Data("Grand.usmp"));
    bytes[bytes.size() / 2] ^= 0x01;
    m_scratch.Write("cache/Data/Grand.usmp", bytes);
    CFileCache cache(Folder(), 1024);
    // Not CACHE_NOT_CACHED: after one flipped bit in the middle the key still matches by name and
    // CRC, and the damage shows when the contents are verified.
    EXPECT_EQ(cache.CopyAsync(Key(), Target(), &m_listener), CACHE_CHECKSUM_ERROR);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{});
    EXPECT_EQ(cache.GetEntryTime("Grand.usmp"), -1);
    EXPECT_FALSE(cache.IsCopying());
}

// Another program sharing the folder, or the user, may put a different file of the name
// there after the cache looked it up: the copy is of the file the key names or none.
TEST_F(FileCacheCopy, AFileChangedSinceItsLookupIsNotHandedOutForTheOldOne)
{
    CFileCache cache(Folder(), 1024);
    bool cached = false;
    ASSERT_EQ(cache.IsCached(Key(), &cached), CACHE_OK);
    ASSERT_TRUE(cached);
    const SCacheKey old = Key();
    // The payload is as long as before, so its size cannot give the change away.
    Sound("Grand.usmp", std::string(300000, 'h'), Data("Grand.usmp"));
    const std::string replaced = ReadFile(Data("Grand.usmp"));
    EXPECT_EQ(cache.CopyAsync(old, Target(), &m_listener), CACHE_NOT_CACHED);
    EXPECT_FALSE(cache.IsCopying());
    PumpPending();
    EXPECT_TRUE(m_listener.results.empty());
    EXPECT_FALSE(Orsk::FileSystem::FileExists(TargetPath()));
    // The file there now is a cache file in its own right, found by its own CRC.
    EXPECT_EQ(ReadFile(Data("Grand.usmp")), replaced);
    ASSERT_EQ(cache.IsCached(old, &cached), CACHE_OK);
    EXPECT_FALSE(cached);
    ASSERT_EQ(cache.IsCached(Key(), &cached), CACHE_OK);
    EXPECT_TRUE(cached);
}

TEST_F(FileCacheCopy, AWorkerThatCannotStartIsReportedAtOnce)
{
    CCacheWithoutWorkers cache(Folder(), 1024);
    EXPECT_EQ(cache.CopyAsync(Key(), Target(), &m_listener), CACHE_COPY_FAILED);
    EXPECT_FALSE(cache.IsCopying());
    PumpPending();
    EXPECT_TRUE(m_listener.results.empty());
    // Nothing is left waiting: the next attempt is not taken for a second copy.
    EXPECT_EQ(cache.CopyAsync(Key(), Target(), &m_listener), CACHE_COPY_FAILED);
    bool cached = false;
    cache.IsCached(Key(), &cached);
    EXPECT_TRUE(cached);
    EXPECT_EQ(cache.GetEntryTime("Grand.usmp"), kCopiedOnJan15);
}

TEST_F(FileCacheCopy, AFailedCopyIsReportedAndLeavesTheEntry)
{
    CFileCache cache(Folder(), 1024);
    // The folder does not exist, but the worker is the one to meet that: the call itself succeeds
    // and the failure comes as a report.
    ASSERT_EQ(cache.CopyAsync(Key(), CLocalFile::Create(m_scratch.Path("gone/x.temp")), &m_listener),
              CACHE_OK);
    ASSERT_TRUE(WaitForReport(m_listener.results));
    EXPECT_EQ(m_listener.results, std::vector<bool>{false});
    EXPECT_EQ(cache.GetEntryTime("Grand.usmp"), kCopiedOnJan15);
    EXPECT_FALSE(cache.IsCopying());
}

TEST_F(FileCacheCopy, OneCopyAtATimeAndTheNextFromTheReport)
{
    CFileCache cache(Folder(), 1024);
    CChainedListener listener;
    CCopyRecorder second;
    int nextResult = -1;
    // Called from inside the first report, this succeeds only if the cache has ended the first
    // copy before it tells the listener.
    listener.next = [&] { nextResult = cache.CopyAsync(Key(), Target(), &second); };
    ASSERT_EQ(cache.CopyAsync(Key(), Target(), &listener), CACHE_OK);
    // No events were pumped since the first call, so that copy still counts as running even if its
    // worker is done.
    EXPECT_EQ(cache.CopyAsync(Key(), Target(), &second), CACHE_COPY_FAILED);
    ASSERT_TRUE(WaitForReport(listener.results));
    EXPECT_EQ(listener.results, std::vector<bool>{true});
    EXPECT_EQ(nextResult, CACHE_OK);
    ASSERT_TRUE(WaitForReport(second.results));
    EXPECT_EQ(second.results, std::vector<bool>{true});
}

TEST_F(FileCacheCopy, CancelStopsTheCopyAndTellsNobody)
{
    CFileCache cache(Folder(), 1024);
    ASSERT_EQ(cache.CopyAsync(Key(), Target(), &m_listener), CACHE_OK);
    cache.CancelCopy();
    EXPECT_FALSE(cache.IsCopying());
    // The worker may have finished before the cancel, so a report already on its way has to be
    // dropped too.
    PumpPending();
    EXPECT_TRUE(m_listener.results.empty());
    // Either the copy was stopped before it ended or it had already completed: never a part.
    if (Orsk::FileSystem::FileExists(TargetPath())) {
        EXPECT_EQ(ReadFile(TargetPath()), ReadFile(Data("Grand.usmp")));
    }
    // No temporary copy is left beside the target.
    for (const std::string& path : m_scratch.List())
        if (path.rfind("out/", 0) == 0) {
            EXPECT_TRUE(path == "out/" || path == "out/.entry_3.temp") << path;
        }

    // A cancelled cache can copy again, also onto a target the first copy had completed. The
    // single result shows that the old report does not turn up late.
    ASSERT_EQ(cache.CopyAsync(Key(), Target(), &m_listener), CACHE_OK);
    ASSERT_TRUE(WaitForReport(m_listener.results));
    EXPECT_EQ(m_listener.results, std::vector<bool>{true});
}

TEST_F(FileCacheCopy, DestroyingTheCacheDuringACopyTellsNobody)
{
    {
        // The inner scope ends the cache right after the start. m_listener belongs to the fixture
        // and outlives it, so a late report would be recorded and seen.
        CFileCache cache(Folder(), 1024);
        ASSERT_EQ(cache.CopyAsync(Key(), Target(), &m_listener), CACHE_OK);
    }
    PumpPending();
    EXPECT_TRUE(m_listener.results.empty());
}

TEST_F(FileCacheCopy, TheFileBeingCopiedIsNotTrimmed)
{
    Sparse(Data("a.usmp"), 1);
    Sparse(Data("z.usmp"), 1024);
    WriteIndex({{"Grand.usmp"}, {"a.usmp", "2024-01-16"}, {"z.usmp", "2024-01-17"}});
    CFileCache cache(Folder(), 1024);
    ASSERT_EQ(cache.CopyAsync(Key(), Target(), &m_listener), CACHE_OK);
    // Grand.usmp has the oldest date and by age would go first. The copy holds it until its report
    // is pumped, so a.usmp, the next oldest, goes instead.
    cache.Trim();
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Grand.usmp", "z.usmp"}));
    ASSERT_TRUE(WaitForReport(m_listener.results));
    EXPECT_EQ(m_listener.results, std::vector<bool>{true});
}

/*
 * Exercises CFileCache on real files in a scratch folder: what it accepts, how it finds, trims,
 * clears and moves its files, and how it recovers from a bad index or folder. The cached files lie
 * under Data in the cache's folder, beside the index cache_db.xml. Many tests first lay out files
 * and an index by hand and only then build the cache, because building it is what reads them. They
 * then compare result codes, entry times and the files left on disk, so that the index and the
 * folder are checked against each other.
 */
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include "orsk/filemanager/filecache/cachefilename.h"
#include "orsk/filemanager/filecache/copyasync.h"
#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/orsk/filemanager/filecache/filecachetestbase.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"

using namespace Orsk::FileManager;
using namespace Sorvel::Test;
using Strings = std::vector<std::string>;

namespace {

// The time of a hand-written index entry in the pinned zone.
constexpr int64_t kJan15 = 1705302000;  // 2024-01-15 08:00:00

CLocalFilePtr Local(const wxString& path)
{
    return CLocalFile::Create(path);
}

// Tells a file left in place from one written anew under the same name; 0 means that the file
// could not be examined.
ino_t Inode(const wxString& path)
{
    struct stat info {};
    return ::stat(path.fn_str(), &info) == 0 ? info.st_ino : 0;
}

// A file the program would write, with one byte of its data changed afterwards.
void Corrupt(const wxString& path)
{
    std::string bytes = ReadFile(path);
    // XOR with a nonzero value always changes the byte, and the length stays the same, so only a
    // look at the content can show the damage. The file must hold at least three bytes.
    bytes[bytes.size() - 3] ^= 0x5a;
    FILE* out = fopen(path.fn_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
}

// What AddResults puts into an input file: RAW is plain text outside any container, and NONE
// leaves the file out altogether.
enum EContent { SOUND, PIANO, CORRUPT, TRUNCATED, RAW, NONE };

class FileCache : public CFileCacheTest {};

} // namespace

TEST_F(FileCache, MaximumIsClampedAndOutOfRangeValuesAreRefused)
{
    // The constructor and the setter treat the same value differently: 500 builds a cache of 1024,
    // but the setter refuses it and keeps what it had. Both limits, 1024 and 102400, are
    // themselves allowed.
    const struct {
        uint32_t asked;
        uint32_t built;
        int setResult;
    } cases[] = {
        {500, 1024, CACHE_REFUSED},      {1023, 1024, CACHE_REFUSED},  {1024, 1024, CACHE_OK},
        {5000, 5000, CACHE_OK},          {102400, 102400, CACHE_OK},  {102401, 102400, CACHE_REFUSED},
        {200000, 102400, CACHE_REFUSED},
    };
    CFileCache cache(Folder(), 2048);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(CFileCache(Folder(), c.asked).GetMaxSizeMB(), c.built);
        // The one cache runs through the cases, so a refused value must leave the maximum of the
        // case before: 200000 comes after 102400 was set and leaves 102400.
        const uint32_t before = cache.GetMaxSizeMB();
        EXPECT_EQ(cache.SetMaxSizeMB(c.asked), c.setResult);
        EXPECT_EQ(cache.GetMaxSizeMB(), c.setResult == CACHE_OK ? c.asked : before);
    }
}

TEST_F(FileCache, DefaultFolderIsTheUsersLocalDataFolder)
{
    const wxString expected = Orsk::FileSystem::GetUserLocalDataDir() + "/Cache";
    // Stops the test here if the default folder is not under the test's own home, because the next
    // lines create folders there.
    ASSERT_TRUE(expected.StartsWith(m_environment.GetHome()));
    EXPECT_EQ(CFileCache::GetDefaultFolder(), expected);

    CFileCache cache("", 1024);
    EXPECT_EQ(cache.GetFolder(), expected);
    EXPECT_TRUE(Orsk::FileSystem::DirExists(expected + "/Data"));

    // A folder that cannot be made gives way to the default one.
    m_scratch.Write("blocker", "a file, not a folder");
    EXPECT_EQ(CFileCache(m_scratch.Path("blocker/cache"), 1024).GetFolder(), expected);
}

TEST_F(FileCache, AddResults)
{
    // The name's extension decides first, in any case of letters: Strings.USMP4 is taken, while
    // Song.usp is not, although its content is a sound. Content without a container is accepted
    // under a cache extension, but a container that is damaged or cut short gives a checksum
    // error.
    const struct {
        const char* name;
        EContent content;
        int result;
    } cases[] = {
        {"Grand.usmp", SOUND, CACHE_OK},
        {"Strings.USMP4", SOUND, CACHE_OK},
        {"Upright.upno", PIANO, CACHE_OK},
        {"Raw.usmp3", RAW, CACHE_OK},
        {"Song.usp", SOUND, CACHE_NOT_CACHED},
        {"Notes", RAW, CACHE_NOT_CACHED},
        {"Missing.usmp", NONE, CACHE_NOT_CACHED},
        {"Line\nBreak.usmp", SOUND, CACHE_NOT_CACHED},
        {"Broken.usmp", CORRUPT, CACHE_CHECKSUM_ERROR},
        {"Short.usmp", TRUNCATED, CACHE_CHECKSUM_ERROR},
    };
    CFileCache cache(Folder(), 1024);
    // Grows over the cases, as they share one cache. Comparing the whole data folder after each
    // case also shows that a rejected file left nothing behind.
    Strings stored;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = Input(c.name);
        switch (c.content) {
        case SOUND:
            Sound(c.name);
            break;
        case PIANO: {
            SContainerFile piano;
            piano.type = "upno";
            piano.payload = PianoPayload(3);
            WriteContainer(path, piano);
            break;
        }
        case CORRUPT:
            Corrupt(Sound(c.name, std::string(4000, 'x')));
            break;
        case TRUNCATED: {
            Sound(c.name, std::string(4000, 'x'));
            const std::string bytes = ReadFile(path);
            // Writes the file again without its last 1000 bytes; the payload of 4000 leaves plenty
            // to cut from.
            m_scratch.Write(wxString("in/") + c.name, bytes.substr(0, bytes.size() - 1000));
            break;
        }
        case RAW:
            m_scratch.Write(wxString("in/") + c.name, "raw bytes");
            break;
        case NONE:
            break;
        }
        EXPECT_EQ(cache.Add(Local(path)), c.result);
        if (c.result == CACHE_OK) {
            stored.push_back(c.name);
            EXPECT_EQ(ReadFile(Data(c.name)), ReadFile(path));
            EXPECT_GT(cache.GetEntryTime(c.name), 0);
        }
        // The cases are not in alphabetical order, but the folder listing is compared as a sorted
        // list.
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(DataFiles(), stored);
    }
    EXPECT_EQ(cache.GetEntryCount(), stored.size());
}

TEST_F(FileCache, AddingTheSameFileRefreshesItsTimeAndAChangedOneReplacesTheCopy)
{
    // Placed straight into the data folder rather than through Add, so that the entry can have an
    // old time from the hand-written index.
    Sound("Grand.usmp", "first", Data("Grand.usmp"));
    WriteIndex({{"Grand.usmp"}});
    CFileCache cache(Folder(), 1024);
    ASSERT_EQ(cache.GetEntryTime("Grand.usmp"), kJan15);
    const ino_t cached = Inode(Data("Grand.usmp"));

    // Ticks are whole seconds, so the refreshed time may equal this one; hence the comparison with
    // "greater or equal".
    const int64_t before = wxDateTime::Now().GetTicks();
    EXPECT_EQ(cache.Add(Local(Sound("Grand.usmp", "first"))), CACHE_OK);
    EXPECT_GE(cache.GetEntryTime("Grand.usmp"), before);
    EXPECT_EQ(Inode(Data("Grand.usmp")), cached);  // not copied again

    const wxString changed = Sound("Grand.usmp", "second take");
    EXPECT_EQ(cache.Add(Local(changed)), CACHE_OK);
    EXPECT_EQ(ReadFile(Data("Grand.usmp")), ReadFile(changed));
    bool found = false;
    // Asks with the new file's CRC, which matches only if the cache now answers for the replaced
    // copy and not for the first one.
    EXPECT_EQ(cache.IsCached({"Grand.usmp", CRCOf(changed)}, &found), CACHE_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(DataFiles(), Strings{"Grand.usmp"});
}

TEST_F(FileCache, AddIntoAFullCacheDeletesTheOldestFiles)
{
    Sparse(Data("Old.usmp"), 1.0);
    Sparse(Data("Big.usmp"), 1023.5);
    WriteIndex({{"Old.usmp", "2024-01-01"}, {"Big.usmp", "2024-01-02"}});
    CFileCache cache(Folder(), 1024);
    // 1.0 and 1023.5 make 1024.5, which rounds down to 1024 and so is still within the maximum.
    // The new file carries a payload of 1 MB, which takes the total past 1025, and the oldest file
    // has to go.
    EXPECT_EQ(cache.GetSizeMB(), 1024u);
    EXPECT_EQ(cache.Add(Local(Sound("New.usmp", std::string(1 << 20, 'n')))), CACHE_OK);
    EXPECT_EQ(DataFiles(), (Strings{"Big.usmp", "New.usmp"}));
    EXPECT_EQ(cache.GetEntryTime("Old.usmp"), -1);
}

TEST_F(FileCache, IsCachedNeedsTheSameNameAndCRC)
{
    const wxString source = Sound("Grand.usmp");
    // Being a valid sound with a correct CRC, it can be turned down below only because its name
    // leads out of the data folder.
    Sound("../x.usmp");  // outside the data folder, valid
    CFileCache cache(Folder(), 1024);
    ASSERT_EQ(cache.Add(Local(source)), CACHE_OK);
    const int32_t crc = CRCOf(source);
    // A name must match exactly, including its case, and so must the CRC: crc ^ 1 differs in a
    // single bit. The names with "../../" point at files that exist and whose CRC is right.
    const struct {
        SCacheKey key;
        bool cached;
    } cases[] = {
        {{"Grand.usmp", crc}, true},
        {{"Grand.usmp", crc ^ 1}, false},
        {{"Grand.usmp", -1}, false},
        {{"grand.usmp", crc}, false},
        {{"Other.usmp", crc}, false},
        {{"../../in/Grand.usmp", crc}, false},
        {{"../../x.usmp", CRCOf(m_scratch.Path("x.usmp"))}, false},
        {{"", crc}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.name);
        // Starts as the opposite of the expected answer, so a call that leaves it unset fails. A
        // miss is an answer and not an error: the result is CACHE_OK either way.
        bool cached = !c.cached;
        EXPECT_EQ(cache.IsCached(c.key, &cached), CACHE_OK);
        EXPECT_EQ(cached, c.cached);
    }
}

TEST_F(FileCache, TrimDeletesTheOldestFilesUntilTheExcessIsCovered)
{
    struct SFile {
        const char* name;
        double megabytes;  // negative: indexed, but not on disk
        const char* date;
    };
    // The excess is counted in whole megabytes. At 1026 MB it is 2: a.usmp frees 0.5, b.usmp
    // brings that to 1.5 and c.usmp to 2.5, so d.usmp stays. A missing file and one of another
    // kind free nothing when their entries are dropped, which is why a.usmp still has to go after
    // them.
    const struct {
        const char* what;
        std::vector<SFile> files;
        Strings left;
        // Kept apart from the files left, since a file of another kind loses its entry but remains
        // on disk.
        Strings indexed;
    } cases[] = {
        {"1024.9 MB stays", {{"a.usmp", 0.9, "2024-01-01"}, {"z.usmp", 1024, "2024-01-02"}},
         {"a.usmp", "z.usmp"}, {"a.usmp", "z.usmp"}},
        {"exactly at the maximum", {{"a.usmp", 1, "2024-01-01"}, {"z.usmp", 1023, "2024-01-02"}},
         {"a.usmp", "z.usmp"}, {"a.usmp", "z.usmp"}},
        {"1026 MB loses at least 2 MB, oldest first",
         {{"d.usmp", 1, "2024-01-04"}, {"a.usmp", 0.5, "2024-01-01"}, {"c.usmp", 1, "2024-01-03"},
          {"b.usmp", 1, "2024-01-02"}, {"z.usmp", 1022.5, "2024-01-05"}},
         {"d.usmp", "z.usmp"}, {"d.usmp", "z.usmp"}},
        {"equal times go by name", {{"b.usmp", 1, "2024-01-01"}, {"a.usmp", 1, "2024-01-01"},
                                    {"z.usmp", 1023, "2024-01-02"}},
         {"b.usmp", "z.usmp"}, {"b.usmp", "z.usmp"}},
        {"an entry without its file is dropped", {{"ghost.usmp", -1, "2023-01-01"},
                                                  {"a.usmp", 1, "2024-01-01"},
                                                  {"z.usmp", 1024, "2024-01-02"}},
         {"z.usmp"}, {"z.usmp"}},
        {"another kind leaves the index but stays", {{"other.usp", 1, "2023-01-01"},
                                                     {"a.usmp", 1, "2024-01-01"},
                                                     {"z.usmp", 1023, "2024-01-02"}},
         {"other.usp", "z.usmp"}, {"z.usmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty cache folder; files or an index of the case before would
        // change the total.
        Orsk::FileSystem::RemoveTree(Folder());
        std::vector<SIndexEntry> index;
        for (const SFile& file : c.files) {
            if (file.megabytes >= 0)
                Sparse(Data(file.name), file.megabytes);
            // Entered in the order of the case, which need not be that of the dates, so the trim
            // has to sort by time itself.
            index.push_back({file.name, file.date});
        }
        WriteIndex(index);
        CFileCache cache(Folder(), 1024);
        cache.Trim();
        EXPECT_EQ(DataFiles(), c.left);
        Strings indexed;
        for (const SFile& file : c.files)
            if (cache.GetEntryTime(file.name) >= 0)
                indexed.push_back(file.name);
        std::sort(indexed.begin(), indexed.end());
        // Only the names of this case are looked up, which is enough because the folder was
        // emptied at its start.
        EXPECT_EQ(indexed, c.indexed);
    }
}

TEST_F(FileCache, NothingIsDeletedWhileATransferRuns)
{
    Sparse(Data("a.usmp"), 2);
    Sparse(Data("z.usmp"), 1024);
    WriteIndex({{"a.usmp", "2024-01-01"}, {"z.usmp", "2024-01-02"}});
    CFileCache cache(Folder(), 1024);
    // The cache holds 1026 MB against a maximum of 1024, so the trim that follows would delete
    // a.usmp if it were allowed.
    cache.SetTrimAllowed(false);
    cache.Trim();
    // A clear waits for the transfer, and says so.
    EXPECT_EQ(cache.Clear(), CACHE_REFUSED);
    // A move would delete the files from the folder the transfer reads them from.
    const wxString elsewhere = m_scratch.Path("elsewhere");
    EXPECT_EQ(cache.SetFolder(elsewhere), CACHE_REFUSED);
    EXPECT_EQ(cache.GetFolder(), Folder());
    // The refusal comes before anything is created at the new place.
    EXPECT_FALSE(Orsk::FileSystem::DirExists(elsewhere));
    EXPECT_EQ(DataFiles(), (Strings{"a.usmp", "z.usmp"}));
    // Allowing deletion again carries out the clear that was put off. A trim alone would have
    // removed a.usmp and left z.usmp.
    cache.SetTrimAllowed(true);
    EXPECT_EQ(DataFiles(), Strings{});
}

// A file that a transfer queued for the instrument still needs is neither trimmed nor
// cleared, however old: the next oldest goes in its place.
TEST_F(FileCache, WhatTheTransfersNeedStays)
{
    const wxString folder = CacheFolderName(7);
    Sparse(Data(folder + "/a.usmp"), 2);
    Sparse(Data("b.usmp"), 3);
    Sparse(Data("z.usmp"), 1022);
    // The total is 1027 MB, so 3 MB must go. a.usmp is the oldest but needed, and b.usmp covers
    // the excess alone, which spares z.usmp.
    WriteIndex({{(folder + "/a.usmp").utf8_string(), "2024-01-01"}, {"b.usmp", "2024-01-02"},
                {"z.usmp", "2024-01-03"}});
    CFileCache cache(Folder(), 1024);
    std::set<wxString> needed{folder + "/a.usmp"};
    // The callback reads the set by reference, so emptying it later changes what the cache may
    // delete without setting the callback again.
    cache.SetNeededFiles([&] { return needed; });
    cache.Trim();
    EXPECT_EQ(DataFiles(), (Strings{"0000000000000007/a.usmp", "z.usmp"}));
    // Keeping a needed file does not count as a failure: the clear returns CACHE_OK and deletes
    // the rest.
    EXPECT_EQ(cache.Clear(), CACHE_OK);
    EXPECT_EQ(DataFiles(), Strings{"0000000000000007/a.usmp"});
    needed.clear();
    EXPECT_EQ(cache.Clear(), CACHE_OK);
    EXPECT_EQ(DataFiles(), Strings{});
}

TEST_F(FileCache, LoweringTheMaximumTrims)
{
    Sparse(Data("a.usmp"), 1000);
    Sparse(Data("z.usmp"), 1000);
    WriteIndex({{"a.usmp", "2024-01-01"}, {"z.usmp", "2024-01-02"}});
    CFileCache cache(Folder(), 4096);
    // 2000 MB were within 4096 but are 500 above 1500. Files go whole, so deleting a.usmp frees
    // 1000 and leaves 1000.
    EXPECT_EQ(cache.SetMaxSizeMB(1500), CACHE_OK);
    EXPECT_EQ(DataFiles(), Strings{"z.usmp"});
    EXPECT_EQ(cache.GetSizeMB(), 1000u);
}

TEST_F(FileCache, ClearDeletesEveryIndexedFile)
{
    Sparse(Data("a.usmp"), 0.25);
    Sparse(Data("b.upno"), 0.25);
    Sparse(Data("notes.txt"), 0.25);
    Sparse(Data("c.usmp4"), 0);
    CFileCache cache(Folder(), 2048);
    // No index was written, so the entries come from the folder itself: the empty c.usmp4 counts
    // as a file, and notes.txt is left out for its extension.
    EXPECT_EQ(cache.GetEntryCount(), 3u);
    EXPECT_EQ(cache.Clear(), CACHE_OK);
    EXPECT_EQ(DataFiles(), Strings{"notes.txt"});
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    // Clearing removes files and entries but leaves the setting alone.
    EXPECT_EQ(cache.GetMaxSizeMB(), 2048u);
}

TEST_F(FileCache, RescanEntersEveryFileAndSavesTheIndex)
{
    Sparse(Data("0-notes.txt"), 1);
    Sparse(Data("a.usmp"), 1);
    Sparse(Data(".hidden.usmp"), 1);
    WriteIndex({{"a.usmp", "2020-01-01"}});
    CFileCache cache(Folder(), 1024);
    const int64_t before = wxDateTime::Now().GetTicks();
    // Unlike building the cache, a rescan also enters files of other kinds; hidden ones are still
    // passed over. The entry of 2020 gets the present time like the new one.
    EXPECT_EQ(cache.Rescan(), CACHE_OK);
    EXPECT_EQ(cache.GetEntryCount(), 2u);
    EXPECT_GE(cache.GetEntryTime("0-notes.txt"), before);
    EXPECT_GE(cache.GetEntryTime("a.usmp"), before);
    const std::string saved = ReadFile(Folder() + "/cache_db.xml");
    EXPECT_NE(saved.find("name=\"0-notes.txt\""), std::string::npos);
    EXPECT_EQ(saved.find("hidden"), std::string::npos);

    // A later trim drops the other kind from the index without deleting it.
    Sparse(Data("z.usmp"), 1023.5);
    // z.usmp is counted although it was written after the rescan. 1 + 1 + 1023.5 gives 1025.5,
    // read as 1025; the hidden file's megabyte is not in it.
    EXPECT_EQ(cache.GetSizeMB(), 1025u);
    cache.Trim();
    // The total is one megabyte too high. Dropping the entry of 0-notes.txt frees nothing, so
    // a.usmp is deleted to make up for it.
    EXPECT_EQ(DataFiles(), (Strings{".hidden.usmp", "0-notes.txt", "z.usmp"}));
    EXPECT_EQ(cache.GetEntryTime("0-notes.txt"), -1);
}

TEST_F(FileCache, RemoveCachedDeletesOnlyCacheFilesInTheDataFolder)
{
    Sparse(Data("a.usmp"), 0);
    Sparse(Data("notes.txt"), 0);
    Sparse(m_scratch.Path("elsewhere/b.usmp"), 0);
    CFileCache cache(Folder(), 1024);
    EXPECT_EQ(cache.RemoveCached(Local(Data("a.usmp"))), CACHE_OK);
    // The second call finds the right place and kind but no file, which is a different answer from
    // the refusals below.
    EXPECT_EQ(cache.RemoveCached(Local(Data("a.usmp"))), CACHE_NOT_CACHED);
    EXPECT_EQ(cache.RemoveCached(Local(Data("notes.txt"))), CACHE_REFUSED);
    // The extension would do; the place alone makes the cache refuse.
    EXPECT_EQ(cache.RemoveCached(Local(m_scratch.Path("elsewhere/b.usmp"))), CACHE_REFUSED);
    EXPECT_EQ(DataFiles(), Strings{"notes.txt"});
    EXPECT_TRUE(Orsk::FileSystem::FileExists(m_scratch.Path("elsewhere/b.usmp")));
}

TEST_F(FileCache, ATamperedIndexReachesNothingOutsideTheDataFolder)
{
    Sparse(m_scratch.Path("outside.usmp"), 2);
    Sparse(Data("z.usmp"), 1024);
    // From the data folder, two levels up is the scratch folder, so this name reaches the file
    // written above.
    WriteIndex({{"../../outside.usmp", "2020-01-01"}, {"z.usmp"}});
    CFileCache cache(Folder(), 1024);
    // The entry is already left out when the index is read, so neither a clear nor a trim gets to
    // see it.
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    EXPECT_EQ(cache.Clear(), CACHE_OK);
    EXPECT_TRUE(Orsk::FileSystem::FileExists(m_scratch.Path("outside.usmp")));
    EXPECT_EQ(DataFiles(), Strings{});
}

TEST_F(FileCache, TheWrittenIndexIsWellFormedAndReadsBackTheSame)
{
    {
        // This cache lives only in the inner block, so that the one built afterwards knows nothing
        // but what the index and the folder tell it.
        CFileCache cache(Folder(), 1024);
        // These names hold the characters that XML reserves. They have to be escaped on writing
        // and turned back on reading, or the lookups by name below would miss.
        ASSERT_EQ(cache.Add(Local(Sound("Grand & <Co>.usmp"))), CACHE_OK);
        ASSERT_EQ(cache.Add(Local(Sound("\"Quoted\" 'name'.usmp"))), CACHE_OK);
    }
    const wxString index = Folder() + "/cache_db.xml";
    ASSERT_TRUE(WellFormed(index));
    const std::string written = ReadFile(index);

    CFileCache cache(Folder(), 1024);
    EXPECT_EQ(cache.GetEntryCount(), 2u);
    EXPECT_GT(cache.GetEntryTime("Grand & <Co>.usmp"), 0);
    EXPECT_GT(cache.GetEntryTime("\"Quoted\" 'name'.usmp"), 0);
    EXPECT_EQ(cache.Rescan(), CACHE_OK);
    EXPECT_TRUE(WellFormed(index));
}

TEST_F(FileCache, ADamagedIndexLosesNoCachedFile)
{
    const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root version=\"1\">\n"
                             "  <entry date=\"2024-01-15\" time=\"08:00:00\" name=\"a.usmp\"/>\n"
                             "</root>\n";
    const struct {
        const char* what;
        // Both broken XML and well-formed XML with a wrong or absent version have to be treated as
        // no index at all.
        std::string index;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"malformed", "<root version=\"1\"><entry name=\"a.usmp\"></root>"},
        {"wrong version", "<root version=\"2\"/>"},
        {"no version", "<root/>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Orsk::FileSystem::RemoveTree(Folder());
        Sound("a.usmp", "a", Data("a.usmp"));
        Sound("b.usmp", "b", Data("b.usmp"));
        m_scratch.Write("cache/cache_db.xml", c.index);
        {
            CFileCache cache(Folder(), 1024);
            EXPECT_EQ(cache.GetEntryCount(), 2u);
            // The entry was made anew from the file: its time is later than the date that the
            // undamaged index gives.
            EXPECT_GT(cache.GetEntryTime("a.usmp"), kJan15);
        }
        EXPECT_EQ(DataFiles(), (Strings{"a.usmp", "b.usmp"}));
        // Looked at once the cache is gone: building and ending it has replaced the damaged index
        // with a readable one.
        EXPECT_TRUE(WellFormed(Folder() + "/cache_db.xml"));
        // A second cache, reading the repaired index, finds the same two files.
        EXPECT_EQ(CFileCache(Folder(), 1024).GetEntryCount(), 2u);
    }
}

TEST_F(FileCache, SetFolderMovesTheCacheFiles)
{
    Sound("a.usmp", "a", Data("a.usmp"));
    Sound("b.upno", "b", Data("b.upno"));
    Sparse(Data("notes.txt"), 0);
    WriteIndex({{"a.usmp", "2024-01-01"}, {"b.upno", "2024-01-02"}});
    const std::string aContent = ReadFile(Data("a.usmp"));
    CFileCache cache(Folder(), 1024);
    const int64_t aTime = cache.GetEntryTime("a.usmp");

    // Naming the current folder succeeds and moves nothing, with or without a slash at the end. If
    // the second were taken for another folder, the files could be deleted as leftovers of a move
    // onto itself.
    EXPECT_EQ(cache.SetFolder(Folder()), CACHE_OK);
    EXPECT_EQ(cache.SetFolder(Folder() + "/"), CACHE_OK);
    const wxString target = m_scratch.Path("moved/here");
    EXPECT_EQ(cache.SetFolder(target), CACHE_OK);
    EXPECT_EQ(cache.GetFolder(), target);
    EXPECT_EQ(cache.GetDataFolder(), target + "/Data");
    // Only cache files move; a file of another kind stays behind in the old data folder.
    EXPECT_EQ(DataFiles(), Strings{"notes.txt"});
    EXPECT_FALSE(Orsk::FileSystem::FileExists(Folder() + "/cache_db.xml"));
    EXPECT_TRUE(Orsk::FileSystem::FileExists(target + "/cache_db.xml"));
    EXPECT_EQ(ReadFile(target + "/Data/a.usmp"), aContent);
    EXPECT_TRUE(Orsk::FileSystem::FileExists(target + "/Data/b.upno"));
    // A move carries the entry times over, so the order in which files are trimmed later does not
    // change.
    EXPECT_EQ(cache.GetEntryTime("a.usmp"), aTime);
    bool cached = false;
    cache.IsCached({"a.usmp", CRCOf(target + "/Data/a.usmp")}, &cached);
    EXPECT_TRUE(cached);
}

// A move that fails part-way changes nothing: the cache keeps its folder, its files and its
// index, and the new folder holds afterwards exactly what it held before. Once the obstacle
// is gone the same move succeeds.
TEST_F(FileCache, AMoveThatFailsPartWayLeavesBothFoldersAsTheyWere)
{
    const struct {
        const char* name;
        // A slash at the end asks for a folder, which blocks a file of that name; without it a
        // file is written.
        std::vector<std::string> obstacles;  // folders under the new folder; files hold "theirs"
    } cases[] = {
        // The first file copies (over a file of the same name the folder held), the second
        // cannot: its place is a folder.
        {"a file's place is taken", {"Data/a.usmp", "Data/b.upno/"}},
        // Every file copies into a data folder the move made; the index cannot.
        {"the index's place is taken", {"cache_db.xml/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString target = m_scratch.Path("moved");
        // The scratch folder lasts for the whole test, so what the case before left here is
        // cleared away first.
        if (Orsk::FileSystem::DirExists(target)) {
            ASSERT_TRUE(Orsk::FileSystem::RemoveTree(target));
        }
        for (const std::string& obstacle : c.obstacles) {
            if (obstacle.back() == '/') {
                ASSERT_TRUE(Orsk::FileSystem::MakeDir(target + "/" + obstacle));
            } else {
                m_scratch.Write("moved/" + obstacle, "theirs");
            }
        }
        const auto targetListing = [&] {
            Strings inside;
            for (const std::string& entry : m_scratch.List())
                if (entry.rfind("moved/", 0) == 0)
                    inside.push_back(entry);
            return inside;
        };
        // Taken once the obstacles are in place and before the move, as the state that a failed
        // move has to restore.
        const Strings before = targetListing();

        Sound("a.usmp", "a", Data("a.usmp"));
        Sound("b.upno", "b", Data("b.upno"));
        Sound("c.usmp", "c", Data("c.usmp"));
        WriteIndex({{"a.usmp", "2024-01-01"}, {"b.upno", "2024-01-02"}, {"c.usmp", "2024-01-03"}});
        const std::string ours = ReadFile(Data("a.usmp"));
        CFileCache cache(Folder(), 1024);
        const int64_t aTime = cache.GetEntryTime("a.usmp");

        EXPECT_EQ(cache.SetFolder(target), CACHE_COPY_FAILED);
        EXPECT_EQ(cache.GetFolder(), Folder());
        EXPECT_EQ(DataFiles(), (Strings{"a.usmp", "b.upno", "c.usmp"}));
        EXPECT_TRUE(Orsk::FileSystem::FileExists(Folder() + "/cache_db.xml"));
        EXPECT_EQ(targetListing(), before);
        // The listing compares names only, so the content is checked separately: the first case
        // lets the move copy over this file before it fails, and the old content must come back.
        // The second case has no such file.
        if (Orsk::FileSystem::FileExists(target + "/Data/a.usmp")) {
            EXPECT_EQ(ReadFile(target + "/Data/a.usmp"), "theirs");
        }
        EXPECT_EQ(cache.GetEntryCount(), 3u);
        EXPECT_EQ(cache.GetEntryTime("a.usmp"), aTime);
        bool cached = false;
        cache.IsCached({"c.usmp", CRCOf(Data("c.usmp"))}, &cached);
        EXPECT_TRUE(cached);

        // Only the blocking folders are removed. The file holding "theirs" stays, so that the
        // retried move has a file to overwrite.
        for (const std::string& obstacle : c.obstacles) {
            if (obstacle.back() == '/') {
                ASSERT_TRUE(Orsk::FileSystem::RemoveDir(target + "/" + obstacle));
            }
        }
        EXPECT_EQ(cache.SetFolder(target), CACHE_OK);
        EXPECT_EQ(cache.GetFolder(), target);
        EXPECT_EQ(ReadFile(target + "/Data/a.usmp"), ours) << "the cache's copy wins";
        EXPECT_EQ(cache.GetEntryTime("a.usmp"), aTime);
        EXPECT_EQ(cache.GetEntryCount(), 3u);

        // Brings the cache back to its first folder, so that the next case can empty the target
        // without deleting cached files.
        ASSERT_EQ(cache.SetFolder(Folder()), CACHE_OK);
    }
}

TEST_F(FileCache, SetFolderRefusesUnusableFolders)
{
    CFileCache cache("", 1024);
    // The empty name means the default folder, which is the current one.
    EXPECT_EQ(cache.SetFolder(""), CACHE_FOLDER_UNUSABLE);
    // A folder that cannot be made falls back to the default folder: the current one again.
    m_scratch.Write("blocker", "x");
    EXPECT_EQ(cache.SetFolder(m_scratch.Path("blocker/cache")), CACHE_FOLDER_UNUSABLE);
    EXPECT_EQ(cache.GetFolder(), CFileCache::GetDefaultFolder());

    // Away from the default folder, an unusable one is refused too: the files stay where
    // they are rather than move silently to a folder the user did not choose.
    EXPECT_EQ(cache.SetFolder(Folder()), CACHE_OK);
    Sound("a.usmp", "a", Data("a.usmp"));
    // The sound was written past the cache, so a rescan has to enter it before the count below can
    // show it kept.
    ASSERT_EQ(cache.Rescan(), CACHE_OK);
    EXPECT_EQ(cache.SetFolder(m_scratch.Path("blocker/cache")), CACHE_FOLDER_UNUSABLE);
    EXPECT_EQ(cache.GetFolder(), Folder());
    EXPECT_EQ(DataFiles(), Strings{"a.usmp"});
    EXPECT_EQ(cache.GetEntryCount(), 1u);
}

// A folder that cannot be created when the cache is built gives way to the default folder;
// the cache names the folder it could not use, so that the user can be told.
TEST_F(FileCache, AFolderThatCannotBeCreatedIsNamedWhenTheDefaultStandsIn)
{
    m_scratch.Write("blocker", "x");
    const wxString unusable = m_scratch.Path("blocker/cache");
    CFileCache fallen(unusable, 1024);
    EXPECT_EQ(fallen.GetFolder(), CFileCache::GetDefaultFolder());
    EXPECT_EQ(fallen.GetUnusableFolder(), unusable);
    EXPECT_EQ(fallen.SetFolder(Folder()), CACHE_OK);
    // A later successful choice clears the remembered name, so the user is not told of a folder
    // that no longer matters.
    EXPECT_EQ(fallen.GetUnusableFolder(), wxString()) << "the user chose a folder that works";

    EXPECT_EQ(CFileCache(Folder(), 1024).GetUnusableFolder(), wxString());
    // An empty name asks for the default folder, so ending up there is not a fallback and nothing
    // is reported.
    EXPECT_EQ(CFileCache("", 1024).GetUnusableFolder(), wxString());
}

TEST_F(FileCache, AnUnusableDataFolderIsReported)
{
    CFileCache cache(Folder(), 1024);
    // The folder goes only after the cache was built, and a file takes its place so that the cache
    // cannot simply create it again.
    Orsk::FileSystem::RemoveTree(Folder() + "/Data");
    m_scratch.Write("cache/Data", "a file where the folder was");
    EXPECT_EQ(cache.Add(Local(Sound("Grand.usmp"))), CACHE_FOLDER_UNUSABLE);
    // Starts as true, so the last check proves that the answer is set to false even when the call
    // fails.
    bool cached = true;
    EXPECT_EQ(cache.IsCached({"Grand.usmp", CRCOf(Input("Grand.usmp"))}, &cached), CACHE_FOLDER_UNUSABLE);
    EXPECT_FALSE(cached);
}

// Two sounds of one name from two places of the library are two cached files, each kept in
// the folder of its place: every operation of the cache sees them apart, and the files
// cached directly in the data folder before stay what they were.
TEST_F(FileCache, FilesOfOneNameFromTwoPlacesAreKeptApart)
{
    const wxString first = CacheFolderName(0x1234);
    const wxString second = CacheFolderName(0xabcdef);
    const wxString firstName = first + "/Horn.usmp";
    const wxString secondName = second + "/Horn.usmp";
    // A third file of the same name, directly in the data folder and without an index entry; the
    // cache has to pick it up when it is built.
    Sound("Horn.usmp", "flat", Data("Horn.usmp"));
    {
        CFileCache cache(Folder(), 1024);
        // Each sound is written to the same input path, so it has to be added before the next call
        // overwrites it. The second argument names the folder inside the data folder.
        ASSERT_EQ(cache.Add(Local(Sound("Horn.usmp", "first horn")), first), CACHE_OK);
        ASSERT_EQ(cache.Add(Local(Sound("Horn.usmp", "second horn")), second), CACHE_OK);
        EXPECT_EQ(cache.Add(Local(Sound("Horn.usmp", "nowhere")), "../up"), CACHE_NOT_CACHED);
        EXPECT_EQ(DataFiles(), (Strings{"0000000000001234/Horn.usmp", "0000000000abcdef/Horn.usmp", "Horn.usmp"}));
        EXPECT_EQ(cache.GetEntryCount(), 3u);
        // Tells whether the cache holds the name with the content of the file at path. Crossing
        // the two folders, as done below, shows that a name is not matched with the other file's
        // CRC.
        const auto holds = [&](const wxString& name, const wxString& path) {
            bool cached = false;
            cache.IsCached({name, CRCOf(path)}, &cached);
            return cached;
        };
        EXPECT_TRUE(holds(firstName, Data("0000000000001234/Horn.usmp")));
        EXPECT_FALSE(holds(firstName, Data("0000000000abcdef/Horn.usmp")));
        EXPECT_TRUE(holds("Horn.usmp", Data("Horn.usmp")));
        EXPECT_NE(ReadFile(Data("0000000000001234/Horn.usmp")), ReadFile(Data("0000000000abcdef/Horn.usmp")));
    }

    // Read again, the index and the folders agree; a rescan finds the same three.
    CFileCache cache(Folder(), 1024);
    EXPECT_EQ(cache.GetEntryCount(), 3u);
    EXPECT_GT(cache.GetEntryTime(secondName), 0);
    EXPECT_EQ(cache.Rescan(), CACHE_OK);
    EXPECT_EQ(cache.GetEntryCount(), 3u);

    // Removing one leaves the other, and its emptied folder goes.
    EXPECT_EQ(cache.RemoveCached(Local(Data("0000000000001234/Horn.usmp"))), CACHE_OK);
    EXPECT_EQ(cache.GetEntryTime(firstName), -1);
    EXPECT_FALSE(Orsk::FileSystem::DirExists(Data("0000000000001234")));
    // No such file exists, yet the answer is a refusal and not CACHE_NOT_CACHED: the folder's name
    // is judged before the file is looked for.
    EXPECT_EQ(cache.RemoveCached(Local(Data("notacachefolder/Horn.usmp"))), CACHE_REFUSED);

    // A move takes the kept-apart files with it.
    const wxString target = m_scratch.Path("moved");
    // Read before the move, which takes the file away from here.
    const std::string secondContent = ReadFile(Data("0000000000abcdef/Horn.usmp"));
    ASSERT_EQ(cache.SetFolder(target), CACHE_OK);
    EXPECT_EQ(DataFiles(), Strings{});
    EXPECT_EQ(ReadFile(target + "/Data/0000000000abcdef/Horn.usmp"), secondContent);
    EXPECT_GT(cache.GetEntryTime(secondName), 0);

    // Clearing deletes them as any other.
    EXPECT_EQ(cache.Clear(), CACHE_OK);
    // The folder made for the place goes with its last file, just as it did when a single file was
    // removed.
    EXPECT_FALSE(Orsk::FileSystem::DirExists(target + "/Data/0000000000abcdef"));
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST(CacheNames, AFolderOfThePlaceAndOneFileNameInside)
{
    // A name is either a plain file name or sixteen lowercase hex digits, one slash and a file
    // name. Fifteen digits, capitals, a second level, a backslash, ".." or nothing after the slash
    // all fail.
    const std::pair<const char*, bool> cases[] = {
        {"Horn.usmp", true},
        {"0123456789abcdef/Horn.usmp", true},
        {"0123456789ABCDEF/Horn.usmp", false},
        {"0123456789abcde/Horn.usmp", false},
        {"0123456789abcdef/sub/Horn.usmp", false},
        {"0123456789abcdef/..", false},
        {"0123456789abcdef/", false},
        {"../Horn.usmp", false},
        {"a\\b.usmp", false},
        {"", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(IsSafeCacheName(name), safe) << name;
    // Padded with zeros to the full sixteen digits, without which IsCacheFolderName would turn
    // small numbers down. The largest 64-bit value fills the width exactly.
    EXPECT_EQ(CacheFolderName(0x1f), "000000000000001f");
    EXPECT_TRUE(IsCacheFolderName(CacheFolderName(UINT64_MAX)));
}

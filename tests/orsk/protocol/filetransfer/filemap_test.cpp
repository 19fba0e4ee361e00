/*
 * Checks the map that owns file records and orders them by location. Records go in as unique
 * pointers; the map keeps the first at a place, gives ownership back on erase and deletes the rest
 * itself. Instance counts show leaks and double deletes, while names and addresses show whether a
 * record was kept, copied or reused.
 */
#include <vector>

#include <gtest/gtest.h>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"

using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// A record that counts the live instances, so a test sees leaks and double deletes.
class CCountedFile : public CFile {
public:
    explicit CCountedFile(const SFileLocation& where) : CFile(where) { ++s_alive; }
    // Copies are counted too. Declaring this constructor also suppresses the implicit move, so a
    // moved-from record cannot escape the count.
    CCountedFile(const CCountedFile& other) : CFile(other) { ++s_alive; }
    ~CCountedFile() override { --s_alive; }

    // Shared by all tests in the process, so each one that uses it must end with 0 again.
    static int s_alive;
};

int CCountedFile::s_alive = 0;

std::unique_ptr<CFile> Counted(int p, int b, int l)
{
    return std::make_unique<CCountedFile>(SFileLocation(p, b, l));
}

std::unique_ptr<CFile> Named(const SFileLocation& where, const wxString& name)
{
    auto file = std::make_unique<CFile>(where);
    file->SetName(name);
    return file;
}

std::vector<SFileLocation> Keys(const CFileMap& map)
{
    std::vector<SFileLocation> keys;
    for (const auto& [where, file] : map) {
        // The key and the record's own location must agree; a mismatch fails whichever test asked
        // for the keys.
        EXPECT_EQ(file->GetFileLocation(), where);
        keys.push_back(where);
    }
    return keys;
}

} // namespace

TEST(CFileMap, KeepsTheFirstRecordAtALocation)
{
    CFileMap map;
    EXPECT_EQ(map.Find(SFileLocation(0, 0, 0)), nullptr);

    EXPECT_TRUE(map.Insert(Named({0, 1, 2}, wxS("first"))));
    EXPECT_FALSE(map.Insert(Named({0, 1, 2}, wxS("second"))));
    // A null record is refused like a duplicate, with false, and adds nothing to the size.
    EXPECT_FALSE(map.Insert(nullptr));
    ASSERT_NE(map.Find({0, 1, 2}), nullptr);
    EXPECT_EQ(map.Find({0, 1, 2})->GetName(), wxS("first"));
    EXPECT_EQ(map.Size(), 1u);
}

TEST(CFileMap, IteratesInLocationOrder)
{
    CFileMap map;
    for (const SFileLocation& where :
         {SFileLocation(0, 2, 0), SFileLocation(0, 1, -1), SFileLocation(0, 1, 5), SFileLocation(1, 0, 0)}) {
        map.Insert(std::make_unique<CFile>(where));
    }
    // None sorts last within its bank: {0, 1, -1} comes after {0, 1, 5} and before bank 2.
    EXPECT_EQ(Keys(map), (std::vector<SFileLocation>{{0, 1, 5}, {0, 1, -1}, {0, 2, 0}, {1, 0, 0}}));
}

TEST(CFileMap, OwnsItsRecordsWithoutLeaksOrDoubleDeletes)
{
    {
        CFileMap map;
        map.Insert(Counted(0, 0, 0));
        map.Insert(Counted(0, 0, 1));
        map.Insert(Counted(0, 0, 1));  // refused: deleted at once
        // Three records were made and the refused one died with the pointer passed in, which
        // leaves two.
        EXPECT_EQ(CCountedFile::s_alive, 2);

        std::unique_ptr<CFile> taken = map.Erase({0, 0, 0});
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(map.Erase({0, 0, 0}), nullptr);
        EXPECT_EQ(map.Find({0, 0, 0}), nullptr);
        EXPECT_EQ(CCountedFile::s_alive, 2);  // the erased record lives on with its taker

        // Moving hands over the records themselves without copying: one is now in the new map, the
        // other still with its taker.
        CFileMap moved(std::move(map));
        EXPECT_EQ(moved.Size(), 1u);
        EXPECT_EQ(CCountedFile::s_alive, 2);
    }
    EXPECT_EQ(CCountedFile::s_alive, 0);  // the destructor deletes what the map held

    CFileMap map;
    map.Insert(Counted(1, 0, 0));
    // Clearing twice must not delete the record a second time, which would bring the count to -1.
    map.Clear();
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(CCountedFile::s_alive, 0);
}

TEST(CFileMap, CopyFromAddsIndependentCopiesAndKeepsWhatIsHeld)
{
    CFileMap source;
    source.Insert(Named({0, 0, 1}, wxS("copied")));
    source.Insert(Named({0, 0, 2}, wxS("from source")));

    CFileMap target;
    target.Insert(Named({0, 0, 2}, wxS("already held")));
    target.Insert(Named({0, 0, 3}, wxS("own")));
    // Only {0, 0, 1} is new to the target. At {0, 0, 2} the held record wins and the source's is
    // not copied.
    target.CopyFrom(source);

    EXPECT_EQ(Keys(target), (std::vector<SFileLocation>{{0, 0, 1}, {0, 0, 2}, {0, 0, 3}}));
    EXPECT_EQ(target.Find({0, 0, 2})->GetName(), wxS("already held"));
    EXPECT_NE(target.Find({0, 0, 1}), source.Find({0, 0, 1}));

    // With the source emptied, the name can still be read only if the target has a record of its
    // own.
    source.Clear();
    EXPECT_EQ(target.Find({0, 0, 1})->GetName(), wxS("copied"));
}

// The target ends equal to the source whatever the two held: places only the target held go,
// places only the source holds come as copies, and places both hold keep the target's record
// with the source's content.
TEST(CFileMap, AssignFromBecomesACopyReusingTheRecordsAtSharedPlaces)
{
    struct SCase {
        const char* what;
        std::vector<int> target;
        std::vector<int> source;
    };
    const SCase cases[] = {
        {"into an empty map", {}, {1, 2, 3}},
        {"from an empty map", {1, 2, 3}, {}},
        {"the same places", {1, 2, 3}, {1, 2, 3}},
        {"places before, between and after", {2, 4}, {1, 2, 3, 4, 5}},
        {"places gone before, between and after", {1, 2, 3, 4, 5}, {2, 4}},
        {"no place in common", {1, 3}, {2, 4}},
    };
    // Names tell whose content a record carries. For target {2, 4} and source {1, 2, 3, 4, 5},
    // places 1, 3 and 5 get new copies, while 2 and 4 keep their addresses and change from "old 2"
    // to "new 2" and from "old 4" to "new 4".
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFileMap source;
        for (const int location : c.source)
            source.Insert(Named({0, 0, location}, wxString::Format("new %d", location)));
        CFileMap target;
        for (const int location : c.target)
            target.Insert(Named({0, 0, location}, wxString::Format("old %d", location)));
        // The addresses are noted before the assignment. Some of these records are deleted by it,
        // so the pointers may be compared afterwards but not followed.
        std::vector<const CFile*> held;
        for (const int location : c.target)
            held.push_back(target.Find({0, 0, location}));

        target.AssignFrom(source);

        EXPECT_EQ(Keys(target), Keys(source));
        for (const auto& [where, file] : source) {
            const CFile* copy = target.Find(where);
            ASSERT_NE(copy, nullptr);
            // Equal content at a different address: the target must not share the source's record.
            EXPECT_NE(copy, file.get());
            EXPECT_EQ(copy->GetName(), file->GetName());
        }
        for (size_t i = 0; i < c.target.size(); ++i)
            if (source.Find({0, 0, c.target[i]})) {
                EXPECT_EQ(target.Find({0, 0, c.target[i]}), held[i]) << "the record at a shared place is reused";
            }
    }
}

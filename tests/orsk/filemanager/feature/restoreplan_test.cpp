// The plan that turns a partition's contents into an archive's: checked by carrying it out
// on a model of the partition, for hand-made cases and thousands of random ones.
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/restoreplan.h"

using Orsk::FileManager::Feature::CRestorePlan;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Files = std::vector<CRestorePlan::SFile>;

namespace {

constexpr int kPartition = 3;

SFileLocation At(int bank, int location) { return SFileLocation(kPartition, bank, location); }

using Place = std::pair<int, int>;
using Contents = std::map<Place, std::string>;

Contents ContentsOf(const Files& files)
{
    Contents contents;
    for (const CRestorePlan::SFile& file : files)
        contents[{file.location.bank, file.location.location}] = file.name.ToStdString();
    return contents;
}

// Carries the plan out as the instrument would, in its order: deletes, swaps, moves. A
// command that would lose a file (a delete of nothing, a swap or move from an empty place,
// a move onto a file) fails the test.
Contents Apply(const CRestorePlan& plan, Contents contents)
{
    const auto place = [](const SFileLocation& location) { return Place{location.bank, location.location}; };
    for (const SFileLocation& location : plan.GetDeletes())
        EXPECT_EQ(contents.erase(place(location)), 1u) << "a delete of an empty place";
    for (size_t i = 0; i < plan.GetSwapsA().size(); ++i) {
        const Place a = place(plan.GetSwapsA()[i]);
        const Place b = place(plan.GetSwapsB()[i]);
        EXPECT_TRUE(contents.count(a) && contents.count(b)) << "a swap with an empty place";
        std::swap(contents[a], contents[b]);
    }
    for (size_t i = 0; i < plan.GetMovesFrom().size(); ++i) {
        const Place from = place(plan.GetMovesFrom()[i]);
        const Place to = place(plan.GetMovesTo()[i]);
        EXPECT_TRUE(contents.count(from)) << "a move from an empty place";
        EXPECT_FALSE(contents.count(to)) << "a move onto a file";
        contents[to] = contents[from];
        contents.erase(from);
    }
    return contents;
}

// What the partition should hold once the plan ran, before the downloads: every file the
// archive names that was on the instrument, at the archive's place.
Contents Target(const Files& instrument, const Files& archive)
{
    std::set<wxString> present;
    for (const CRestorePlan::SFile& file : instrument)
        present.insert(file.name);
    Files kept;
    for (const CRestorePlan::SFile& file : archive)
        if (present.count(file.name))
            kept.push_back(file);
    return ContentsOf(kept);
}

} // namespace

TEST(RestorePlan, MovesSwapsAndDeletesOnlyWhatIsNeeded)
{
    struct SCase {
        const char* name;
        Files instrument;
        Files archive;
        size_t deletes, swaps, moves;
    };
    const SCase cases[] = {
        {"unchanged: nothing to do", {{"a", At(0, 0)}, {"b", At(0, 1)}}, {{"a", At(0, 0)}, {"b", At(0, 1)}}, 0, 0, 0},
        {"two files that exchanged places are swapped back",
         {{"a", At(0, 1)}, {"b", At(0, 0)}}, {{"a", At(0, 0)}, {"b", At(0, 1)}}, 0, 1, 0},
        {"a file moved to a free place is moved back", {{"a", At(2, 5)}}, {{"a", At(0, 0)}}, 0, 0, 1},
        {"a renamed file is deleted (and downloaded)", {{"renamed", At(0, 0)}}, {{"a", At(0, 0)}}, 1, 0, 0},
        {"a file in the way that goes is deleted, then the other moves",
         {{"a", At(0, 1)}, {"extra", At(0, 0)}}, {{"a", At(0, 0)}}, 1, 0, 1},
        {"a cycle of three is two swaps",
         {{"a", At(0, 1)}, {"b", At(0, 2)}, {"c", At(0, 0)}}, {{"a", At(0, 0)}, {"b", At(0, 1)}, {"c", At(0, 2)}}, 0, 2, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRestorePlan plan;
        plan.AddPartition(c.instrument, c.archive, false);
        EXPECT_EQ(plan.GetDeletes().size(), c.deletes);
        EXPECT_EQ(plan.GetSwapsA().size(), c.swaps);
        EXPECT_EQ(plan.GetMovesFrom().size(), c.moves);
        EXPECT_EQ(Apply(plan, ContentsOf(c.instrument)), Target(c.instrument, c.archive));
    }
}

TEST(RestorePlan, AFullRestoreDeletesEverything)
{
    CRestorePlan plan;
    plan.AddPartition({{"a", At(0, 0)}, {"b", At(1, 1)}}, {{"a", At(0, 0)}}, true);
    EXPECT_EQ(plan.GetDeletes().size(), 2u);
    EXPECT_TRUE(plan.GetSwapsA().empty());
    EXPECT_TRUE(plan.GetMovesFrom().empty());
}

// Random partitions: the instrument holds some of the archive's files, scattered, and files
// of its own; whatever the permutation, the plan reaches the archive's places and loses no
// file it keeps.
TEST(RestorePlan, ReachesTheArchiveFromAnyPermutation)
{
    for (uint32_t seed = 1; seed <= 4000; ++seed) {
        std::mt19937 random(seed);
        const int banks = 1 + static_cast<int>(random() % 4);
        const int locations = 1 + static_cast<int>(random() % 12);
        std::vector<Place> places;
        for (int b = 0; b < banks; ++b)
            for (int l = 0; l < locations; ++l)
                places.push_back({b, l});
        const size_t count = random() % (places.size() + 1);

        std::shuffle(places.begin(), places.end(), random);
        Files archive;
        for (size_t i = 0; i < count; ++i)
            archive.push_back({wxString::Format("f%zu", i), At(places[i].first, places[i].second)});

        std::shuffle(places.begin(), places.end(), random);
        Files instrument;
        size_t next = 0;
        for (size_t i = 0; i < count && next < places.size(); ++i) {
            if (random() % 5 == 0)
                continue;  // not on the instrument: downloaded later
            instrument.push_back({archive[i].name, At(places[next].first, places[next].second)});
            ++next;
        }
        for (; next < places.size() && random() % 3 == 0; ++next)
            instrument.push_back({wxString::Format("extra%zu", next), At(places[next].first, places[next].second)});
        std::shuffle(instrument.begin(), instrument.end(), random);

        CRestorePlan plan;
        plan.AddPartition(instrument, archive, false);
        const Contents result = Apply(plan, ContentsOf(instrument));
        ASSERT_EQ(result, Target(instrument, archive)) << "seed " << seed;
        if (testing::Test::HasFailure())
            FAIL() << "seed " << seed;
    }
}

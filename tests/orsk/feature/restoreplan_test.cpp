// The plan that turns a partition's contents into an archive's: checked by carrying it out
// on a model of the partition, for hand-made cases and thousands of random ones.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/feature/restore/restoreplan.h"

using Orsk::FileManager::Feature::CRestorePlan;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Files = std::vector<CRestorePlan::SFile>;
using Command = CRestorePlan::SCommand;
using EMoves = CRestorePlan::EMoves;
constexpr EMoves kAnywhere = CRestorePlan::MOVES_ANYWHERE;
constexpr EMoves kInBank = CRestorePlan::MOVES_IN_BANK;
constexpr EMoves kNone = CRestorePlan::MOVES_NONE;

namespace {

constexpr int kPartition = 3;

SFileLocation At(int bank, int location) { return SFileLocation(kPartition, bank, location); }

// A file of the name whose content is named by crc, one block large.
CRestorePlan::SFile File(const char* name, int bank, int location, int64_t crc = 1)
{
    return {name, At(bank, location), crc, 1, 0};
}

using Place = std::pair<int, int>;
// What a place holds: the file's name and content.
using Contents = std::map<Place, std::pair<std::string, int64_t>>;

Place PlaceOf(const SFileLocation& location) { return {location.bank, location.location}; }

Contents ContentsOf(const Files& files)
{
    Contents contents;
    for (const CRestorePlan::SFile& file : files)
        contents[PlaceOf(file.location)] = {file.name.ToStdString(), file.crc};
    return contents;
}

struct SOutcome {
    Contents contents;
    size_t downloads = 0;
    size_t deletes = 0;
    size_t swaps = 0;
    size_t moves = 0;
};

// Carries the plan out as the instrument would, command by command. A command that would
// lose a file (a delete of nothing, a swap or move from an empty place, a move or download
// onto a file) fails the test, and so does a delete that makes room without its
// replacement right behind it, and a swap or move across banks where files keep their bank.
SOutcome Apply(const CRestorePlan& plan, Contents contents, EMoves allowed = kAnywhere)
{
    SOutcome outcome;
    const std::vector<Command>& commands = plan.GetCommands();
    for (size_t c = 0; c < commands.size(); ++c) {
        const Command& command = commands[c];
        switch (command.kind) {
        case Command::DELETE:
            for (const SFileLocation& location : command.first)
                EXPECT_EQ(contents.erase(PlaceOf(location)), 1u) << "a delete of an empty place";
            outcome.deletes += command.first.size();
            if (command.makesRoom) {
                EXPECT_TRUE(c + 1 < commands.size() && commands[c + 1].kind != Command::DELETE)
                    << "a delete that makes room is followed by what takes it";
            }
            break;
        case Command::SWAP:
            for (size_t i = 0; i < command.first.size(); ++i) {
                const Place a = PlaceOf(command.first[i]);
                const Place b = PlaceOf(command.second[i]);
                EXPECT_TRUE(contents.count(a) && contents.count(b)) << "a swap with an empty place";
                EXPECT_TRUE(allowed == kAnywhere || a.first == b.first) << "a swap across banks";
                std::swap(contents[a], contents[b]);
            }
            outcome.swaps += command.first.size();
            break;
        case Command::MOVE:
            for (size_t i = 0; i < command.first.size(); ++i) {
                const Place from = PlaceOf(command.first[i]);
                const Place to = PlaceOf(command.second[i]);
                EXPECT_TRUE(contents.count(from)) << "a move from an empty place";
                EXPECT_FALSE(contents.count(to)) << "a move onto a file";
                EXPECT_TRUE(allowed == kAnywhere || from.first == to.first) << "a move across banks";
                contents[to] = contents[from];
                contents.erase(from);
            }
            outcome.moves += command.first.size();
            break;
        case Command::DOWNLOAD: {
            const Place to = PlaceOf(command.file.location);
            EXPECT_FALSE(contents.count(to)) << "a download onto a file";
            for (const auto& [place, file] : contents)
                EXPECT_NE(file.first, command.file.name.ToStdString()) << "a download whose name is taken";
            contents[to] = {command.file.name.ToStdString(), command.file.crc};
            ++outcome.downloads;
            break;
        }
        }
    }
    outcome.contents = contents;
    return outcome;
}

} // namespace

TEST(RestorePlan, SendsOnlyWhatIsNotInPlaceAndLosesNothingOnTheWay)
{
    struct SCase {
        const char* name;
        Files instrument;
        Files archive;
        EMoves moves;
        size_t downloads, deletes, swaps, movesDone;
    };
    const SCase cases[] = {
        {"unchanged: nothing to do", {File("a", 0, 0), File("b", 0, 1)}, {File("a", 0, 0), File("b", 0, 1)}, kAnywhere,
         0, 0, 0, 0},
        {"two files that exchanged places are swapped back", {File("a", 0, 1), File("b", 0, 0)},
         {File("a", 0, 0), File("b", 0, 1)}, kAnywhere, 0, 0, 1, 0},
        {"where the partition cannot move, they are deleted and sent again", {File("a", 0, 1), File("b", 0, 0)},
         {File("a", 0, 0), File("b", 0, 1)}, kNone, 2, 2, 0, 0},
        {"a file moved to a free place is moved back", {File("a", 2, 5)}, {File("a", 0, 0)}, kAnywhere, 0, 0, 0, 1},
        {"a renamed file is replaced by the archive's", {File("renamed", 0, 0)}, {File("a", 0, 0)}, kAnywhere, 1, 1, 0, 0},
        {"a changed file is sent again", {File("a", 0, 0, 7)}, {File("a", 0, 0, 1)}, kAnywhere, 1, 1, 0, 0},
        {"a changed file elsewhere is deleted for its name", {File("a", 1, 1, 7)}, {File("a", 0, 0, 1)}, kAnywhere, 1, 1, 0,
         0},
        {"a file of unknown content is sent again", {File("a", 0, 0, CRestorePlan::kUnknownCrc)}, {File("a", 0, 0)},
         kAnywhere, 1, 1, 0, 0},
        {"a file in the way is deleted, then the other moves", {File("a", 0, 1), File("extra", 0, 0)},
         {File("a", 0, 0)}, kAnywhere, 0, 1, 0, 1},
        {"an extra file goes last", {File("a", 0, 0), File("extra", 0, 1)}, {File("a", 0, 0), File("b", 1, 0)}, kAnywhere,
         1, 1, 0, 0},
        {"a cycle of three is two swaps", {File("a", 0, 1), File("b", 0, 2), File("c", 0, 0)},
         {File("a", 0, 0), File("b", 0, 1), File("c", 0, 2)}, kAnywhere, 0, 0, 2, 0},
        {"into an empty partition everything is sent", {}, {File("a", 0, 0), File("b", 1, 3)}, kNone, 2, 0, 0, 0},
        {"within its bank a file is swapped back", {File("a", 1, 1), File("b", 1, 0)},
         {File("a", 1, 0), File("b", 1, 1)}, kInBank, 0, 0, 1, 0},
        {"within its bank a file is moved back", {File("a", 1, 5)}, {File("a", 1, 0)}, kInBank, 0, 0, 0, 1},
        {"a file in another bank is sent again where files keep their bank", {File("a", 2, 5)}, {File("a", 0, 0)},
         kInBank, 1, 1, 0, 0},
        {"two files exchanged across banks are both sent again", {File("a", 1, 0), File("b", 0, 0)},
         {File("a", 0, 0), File("b", 1, 0)}, kInBank, 2, 2, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRestorePlan plan;
        plan.AddPartition(c.instrument, c.archive, c.moves, 100);
        const SOutcome outcome = Apply(plan, ContentsOf(c.instrument), c.moves);
        EXPECT_EQ(outcome.contents, ContentsOf(c.archive));
        EXPECT_EQ(outcome.downloads, c.downloads);
        EXPECT_EQ(plan.CountDownloads(), c.downloads);
        EXPECT_EQ(outcome.deletes, c.deletes);
        EXPECT_EQ(outcome.swaps, c.swaps);
        EXPECT_EQ(outcome.moves, c.movesDone);
    }
}

// The files the archive does not hold go first when the downloads need their room, and
// last otherwise.
TEST(RestorePlan, ExtraFilesGoFirstOnlyWhenTheirRoomIsNeeded)
{
    const Files instrument = {File("extra", 0, 1)};
    const Files archive = {File("a", 0, 0)};
    for (const uint64_t free : {uint64_t{0}, uint64_t{5}}) {
        SCOPED_TRACE(free);
        CRestorePlan plan;
        plan.AddPartition(instrument, archive, kAnywhere, free);
        ASSERT_EQ(plan.GetCommands().size(), 2u);
        const Command& extraDelete = free == 0 ? plan.GetCommands().front() : plan.GetCommands().back();
        EXPECT_EQ(extraDelete.kind, Command::DELETE);
        EXPECT_FALSE(extraDelete.makesRoom);
    }
}

// Random partitions: the instrument holds some of the archive's files, scattered, some of
// them changed, and files of its own; whatever the permutation, the plan reaches the
// archive exactly, sends only files not already held with their content, and loses no file
// on the way.
TEST(RestorePlan, ReachesTheArchiveFromAnyPermutation)
{
    for (uint32_t seed = 1; seed <= 4000; ++seed) {
        std::mt19937 random(seed);
        const int banks = 1 + static_cast<int>(random() % 4);
        const int locations = 1 + static_cast<int>(random() % 12);
        const EMoves moves = static_cast<EMoves>(random() % 3);
        std::vector<Place> places;
        for (int b = 0; b < banks; ++b)
            for (int l = 0; l < locations; ++l)
                places.push_back({b, l});
        const size_t count = random() % (places.size() + 1);

        std::shuffle(places.begin(), places.end(), random);
        Files archive;
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i)
            names.push_back("f" + std::to_string(i));
        for (size_t i = 0; i < count; ++i)
            archive.push_back({names[i], At(places[i].first, places[i].second), 100 + static_cast<int64_t>(i), 1, i});

        std::shuffle(places.begin(), places.end(), random);
        Files instrument;
        size_t next = 0;
        size_t same = 0;
        for (size_t i = 0; i < count && next < places.size(); ++i) {
            if (random() % 5 == 0)
                continue;  // not on the instrument: downloaded
            const bool changed = random() % 6 == 0;
            instrument.push_back({archive[i].name, At(places[next].first, places[next].second),
                                  changed ? 7 : archive[i].crc, 1, 0});
            const bool inPlace = instrument.back().location == archive[i].location;
            const bool movable = moves == kAnywhere ||
                                 (moves == kInBank && instrument.back().location.bank == archive[i].location.bank);
            same += !changed && (movable || inPlace) ? 1 : 0;
            ++next;
        }
        for (; next < places.size() && random() % 3 == 0; ++next)
            instrument.push_back({wxString::Format("extra%zu", next), At(places[next].first, places[next].second), 1, 1, 0});
        std::shuffle(instrument.begin(), instrument.end(), random);

        CRestorePlan plan;
        plan.AddPartition(instrument, archive, moves, places.size());
        const SOutcome outcome = Apply(plan, ContentsOf(instrument), moves);
        ASSERT_EQ(outcome.contents, ContentsOf(archive)) << "seed " << seed;
        ASSERT_EQ(outcome.downloads, count - same) << "seed " << seed;
        if (testing::Test::HasFailure())
            FAIL() << "seed " << seed;
    }
}

// The least room the partition has left after any command of the plan, starting from free
// blocks; each file takes its blocks, a delete gives them back.
int64_t LeastRoom(const CRestorePlan& plan, const Files& instrument, uint64_t free)
{
    std::map<Place, uint64_t> blocks;
    for (const CRestorePlan::SFile& file : instrument)
        blocks[PlaceOf(file.location)] = file.blocks;
    int64_t room = static_cast<int64_t>(free);
    int64_t least = room;
    for (const Command& command : plan.GetCommands()) {
        switch (command.kind) {
        case Command::DELETE:
            for (const SFileLocation& location : command.first) {
                room += static_cast<int64_t>(blocks[PlaceOf(location)]);
                blocks.erase(PlaceOf(location));
            }
            break;
        case Command::SWAP:
            for (size_t i = 0; i < command.first.size(); ++i)
                std::swap(blocks[PlaceOf(command.first[i])], blocks[PlaceOf(command.second[i])]);
            break;
        case Command::MOVE:
            for (size_t i = 0; i < command.first.size(); ++i) {
                blocks[PlaceOf(command.second[i])] = blocks[PlaceOf(command.first[i])];
                blocks.erase(PlaceOf(command.first[i]));
            }
            break;
        case Command::DOWNLOAD:
            room -= static_cast<int64_t>(command.file.blocks);
            blocks[PlaceOf(command.file.location)] = command.file.blocks;
            break;
        }
        least = std::min(least, room);
    }
    return least;
}

// A partition full to its last block, whose files changed size since the backup: a place
// that held a small file takes a large one back and one that held a large file a small one.
// Whenever the archive fits the partition, every download finds its blocks free, whatever
// the order of the archive's files.
TEST(RestorePlan, EveryDownloadFindsRoomWhenTheArchiveFits)
{
    const auto sized = [](const char* name, int location, int64_t crc, uint64_t blocks) {
        CRestorePlan::SFile file = File(name, 0, location, crc);
        file.blocks = blocks;
        return file;
    };
    struct SCase {
        const char* name;
        Files instrument;
        Files archive;
    };
    const SCase cases[] = {
        {"a large file first, where a small one is now", {sized("tiny", 0, 1, 1), sized("huge", 1, 2, 10)},
         {sized("large", 0, 3, 10), sized("small", 1, 4, 1)}},
        {"changed in place", {sized("a", 0, 1, 1), sized("b", 1, 2, 10)}, {sized("a", 0, 3, 10), sized("b", 1, 4, 1)}},
        {"the room is that of a file the archive does not hold",
         {sized("tiny", 0, 1, 1), sized("extra", 1, 2, 10)}, {sized("large", 0, 3, 10)}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRestorePlan plan;
        plan.AddPartition(c.instrument, c.archive, kAnywhere, 0);
        EXPECT_GE(LeastRoom(plan, c.instrument, 0), 0);
        EXPECT_EQ(Apply(plan, ContentsOf(c.instrument)).contents, ContentsOf(c.archive));
    }
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
        std::mt19937 random(seed);
        const int locations = 2 + static_cast<int>(random() % 10);
        const EMoves moves = static_cast<EMoves>(random() % 3);
        Files archive;
        Files instrument;
        uint64_t archived = 0;
        uint64_t held = 0;
        for (int location = 0; location < locations; ++location) {
            const std::string name = "f" + std::to_string(location);
            if (random() % 4 != 0) {
                archive.push_back({name, At(0, location), 100 + location, 1 + random() % 20, archive.size()});
                archived += archive.back().blocks;
            }
            // The instrument holds the archive's file there, changed, another or nothing.
            const uint32_t held_as = random() % 4;
            if (held_as == 3)
                continue;
            const uint64_t blocks = held_as == 0 && !archive.empty() && archive.back().name == name ? archive.back().blocks
                                                                                                  : 1 + random() % 20;
            instrument.push_back({held_as == 2 ? "other" + std::to_string(location) : name, At(0, location),
                                  held_as == 0 ? 100 + location : 7, blocks, 0});
            held += blocks;
        }
        // Full: the partition is as large as the larger of the two contents.
        const uint64_t free = archived > held ? archived - held : 0;
        CRestorePlan plan;
        plan.AddPartition(instrument, archive, moves, free);
        ASSERT_GE(LeastRoom(plan, instrument, free), 0) << "seed " << seed;
        ASSERT_EQ(Apply(plan, ContentsOf(instrument), moves).contents, ContentsOf(archive)) << "seed " << seed;
    }
}

// A file that records no place is sent after every file that does, so that the instrument
// does not give it a place another file of the archive records; it is never moved to a
// place of no location.
TEST(RestorePlan, FilesWithoutAPlaceGoAfterTheOthers)
{
    const Files archive = {File("floating", 0, -1), File("placed", 0, 0)};
    const Files instrument = {File("floating", 1, 3)};
    CRestorePlan plan;
    plan.AddPartition(instrument, archive, kAnywhere, 100);
    std::vector<std::string> sent;
    for (const Command& command : plan.GetCommands()) {
        EXPECT_NE(command.kind, Command::MOVE);
        if (command.kind == Command::DOWNLOAD)
            sent.push_back(command.file.name.ToStdString());
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"placed", "floating"}));
}

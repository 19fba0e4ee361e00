/*
 * Checks the comparison of what an instrument holds after a run with what it must hold, on a small
 * model of pianos and programs. The state before the run seeds an expected end or a run record,
 * which is told what the run does, while a second copy of the listing is changed by hand as the
 * instrument would change it. The tests then look at the kinds of difference, a part of their text
 * and the notes on what went unchecked. An expected end reports departures from what was declared,
 * a run record what a stopped run lost.
 */
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/endcheck/endcheck.h"
#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/endcheck/runrecord.h"

namespace {

using namespace Orsk::FileManager::EndCheck;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Tavik::Protocol::FileTransfer::SDepSpec;

// Partitions, banks and locations count from zero, while the checked texts count locations from
// one: bank 1, location 2 reads as Bank B 3.
constexpr int32_t kPiano = 0;
constexpr int32_t kProgram = 1;
constexpr int32_t kA = 0;
constexpr int32_t kB = 1;

using Files = std::map<SFileLocation, SListedFile>;

// The size follows from the checksum, so sounds made with different checksums differ in size too:
// 1 gives 1001, 3 gives 1003. Two sounds made with the same name and checksum differ in nothing
// but their place.
SListedFile Sound(int32_t bank, int32_t location, const char* name, int32_t crc)
{
    SListedFile file;
    file.place = {kPiano, bank, location};
    file.name = name;
    file.kind = Orsk::FileStream::STypeCode("upno");
    file.version = 1;
    file.crc = crc;
    file.size = 1000 + crc;
    file.entriesReported = true;
    return file;
}

// An entry that names a sound but no place: what it plays depends on which file of the name comes
// first, so it can change without the program being touched.
SDepSpec ByName(const char* name)
{
    SDepSpec entry;
    entry.status = SDepSpec::STATUS_PRESENT;
    entry.partition = kPiano;
    entry.SetName(name);
    return entry;
}

// An entry bound to a place, whatever file lies there: after a move it finds nothing until it is
// rewritten, and after a swap it finds the other file.
SDepSpec ByPlace(int32_t bank, int32_t location)
{
    SDepSpec entry(kPiano, bank, location);
    entry.depType = SDepSpec::DEP_BY_LOCATION;
    entry.status = SDepSpec::STATUS_PRESENT;
    return entry;
}

SListedFile Program(int32_t location, const char* name, std::vector<SDepSpec> entries)
{
    SListedFile file;
    file.place = {kProgram, kA, location};
    file.name = name;
    file.kind = Orsk::FileStream::STypeCode("ul6p");
    file.version = 1;
    file.crc = 100 + location;
    file.size = 10;
    file.entriesReported = true;
    file.entries = std::move(entries);
    return file;
}

// Two pianos named "Grand" (the first one found by name in Bank A), an upright, and three
// programs: Jazz plays "Grand" by name, Rock the Grand of Bank B by its place, Pop "Upright"
// and a piano that is not there.
Files Before()
{
    // Keyed by place, so the key and the file's own place must agree: State reads only the file's
    // own, while the tests look files up by key.
    Files files;
    for (const SListedFile& file :
         {Sound(kA, 0, "Grand", 1), Sound(kA, 1, "Upright", 2), Sound(kB, 0, "Grand", 3),
          Program(0, "Jazz", {ByName("Grand")}), Program(1, "Rock", {ByPlace(kB, 0)}),
          Program(2, "Pop", {ByName("Upright"), ByName("Gone")})})
        files[file.place] = file;
    return files;
}

CInstrumentState State(const Files& files)
{
    CInstrumentState state;
    state.AddPartition(kPiano, SListedPartition{"Piano", "piano", {"Bank A", "Bank B"}, nullptr});
    state.AddPartition(kProgram, SListedPartition{"Program", "program", {"Bank A"}, nullptr});
    for (const auto& [place, file] : files)
        state.AddFile(file);
    return state;
}

// Moves the file in the listing as the instrument would.
void MoveFile(Files& files, const SFileLocation& from, const SFileLocation& to)
{
    // A copy, since erase destroys the file that at refers to. A missing source throws, and a file
    // already at the target is overwritten, so a chain of moves must start at the free end.
    SListedFile file = files.at(from);
    files.erase(from);
    file.place = to;
    files[to] = file;
}

// The declaration and the run are separate functions so that they can disagree: a move declared
// but not run must be reported, and so must a change run but not declared.
struct SCase {
    const char* name;
    // What the run declares it does.
    std::function<void(CExpectedEnd&)> declare;
    // What the instrument holds after it.
    std::function<void(Files&)> run;
    // Compared in order, not as a set: missing, moved or renamed files come before what programs
    // play, and files that must not be there come after it. A delete that never ran thus gives
    // PLAYS_OTHER, then FILE_UNEXPECTED.
    std::vector<EDifference> kinds;
    std::string text;  // a part of the box's text; empty when nothing differs
};

// These must stand above the tables: kStops copies them into its steps while it is built, and
// objects of one file are initialised in the order they are written.
const SFileLocation kGrandA{kPiano, kA, 0};
const SFileLocation kUpright{kPiano, kA, 1};
const SFileLocation kGrandB{kPiano, kB, 0};
const SFileLocation kFreeB{kPiano, kB, 2};
const SFileLocation kJazz{kProgram, kA, 0};
const SFileLocation kRock{kProgram, kA, 1};

// Each case starts from a fresh Before, so none depends on another. Pop's entry "Gone" finds
// nothing before the run either, so it is no difference in the first case; once a sound of that
// name is declared as added, Pop must play it.
const SCase kCases[] = {
    {"nothing changes", [](CExpectedEnd&) {}, [](Files&) {}, {}, ""},
    {"a move whose program follows it", [](CExpectedEnd& end) { end.Move(kGrandB, kFreeB); },
     [](Files& files) {
         MoveFile(files, kGrandB, kFreeB);
         files.at(kRock).entries = {ByPlace(kB, 2)};
     },
     {}, ""},
    {"a move whose program does not follow", [](CExpectedEnd& end) { end.Move(kGrandB, kFreeB); },
     [](Files& files) { MoveFile(files, kGrandB, kFreeB); }, {DIFFERENCE_PLAYS_NOTHING},
     "Program \"Rock\" now plays nothing: it does not find the piano \"Grand\" in Bank B 3."},
    {"a move that never ran", [](CExpectedEnd& end) { end.Move(kGrandB, kFreeB); },
     [](Files& files) { files.at(kRock).entries = {ByPlace(kB, 2)}; },
     {DIFFERENCE_FILE_MOVED, DIFFERENCE_PLAYS_NOTHING},
     "The piano \"Grand\" in Bank B 3 is in Bank B 1 instead."},
    {"a shift: each file takes the place the one before it left",
     [](CExpectedEnd& end) {
         // The list is one move of both files: the target of the first is the source of the
         // second, yet Upright must end in kFreeB and not be taken for overwritten.
         end.Move(std::vector<SFileLocation>{kGrandA, kUpright}, std::vector<SFileLocation>{kUpright, kFreeB});
     },
     [](Files& files) {
         MoveFile(files, kUpright, kFreeB);
         MoveFile(files, kGrandA, kUpright);
     },
     {}, ""},
    {"a file lost", [](CExpectedEnd&) {}, [](Files& files) { files.erase(kGrandB); },
     {DIFFERENCE_FILE_MISSING, DIFFERENCE_PLAYS_NOTHING},
     "Program \"Rock\" now plays nothing: its piano \"Grand\" is not in Bank B 1."},
    {"a file renamed that must not be", [](CExpectedEnd&) {},
     [](Files& files) { files.at(kUpright).name = "Uptight"; },
     {DIFFERENCE_FILE_RENAMED, DIFFERENCE_PLAYS_NOTHING},
     "The piano \"Upright\" in Bank A 2 is called \"Uptight\" instead."},
    {"a file with other bytes", [](CExpectedEnd&) {}, [](Files& files) { files.at(kUpright).crc = 77; },
     {DIFFERENCE_FILE_CHANGED}, "The piano \"Upright\" in Bank A 2 is not the file it must be: its checksum differs."},
    {"a file left broken", [](CExpectedEnd&) {}, [](Files& files) { files.at(kUpright).whole = false; },
     {DIFFERENCE_FILE_CHANGED}, "it is broken"},
    {"a file nobody asked for", [](CExpectedEnd&) {}, [](Files& files) { files[kFreeB] = Sound(kB, 2, "Stray", 9); },
     {DIFFERENCE_FILE_UNEXPECTED}, "The instrument holds the piano \"Stray\" in Bank B 3, which must not be there."},
    {"a rename whose program by name follows", [](CExpectedEnd& end) { end.Rename(kGrandA, "Concert"); },
     [](Files& files) {
         // Jazz finds its sound by name, so it must look for the new one. With the old name it
         // would find the other Grand, in Bank B, which the next case reports as PLAYS_OTHER.
         files.at(kGrandA).name = "Concert";
         files.at(kJazz).entries = {ByName("Concert")};
     },
     {}, ""},
    {"a rename whose program by name finds the namesake", [](CExpectedEnd& end) { end.Rename(kGrandA, "Concert"); },
     [](Files& files) { files.at(kGrandA).name = "Concert"; }, {DIFFERENCE_PLAYS_OTHER},
     "Program \"Jazz\" now plays the piano \"Grand\" in Bank B 1 instead of \"Concert\" in Bank A 1."},
    {"a move behind a namesake that leaves the program by name", [](CExpectedEnd& end) { end.Move(kGrandA, kFreeB); },
     [](Files& files) { MoveFile(files, kGrandA, kFreeB); }, {DIFFERENCE_PLAYS_OTHER},
     "Program \"Jazz\" now plays the piano \"Grand\" in Bank B 1 instead of \"Grand\" in Bank B 3."},
    {"a delete: the program by name plays the namesake", [](CExpectedEnd& end) { end.Delete(kGrandA); },
     [](Files& files) { files.erase(kGrandA); }, {}, ""},
    {"a delete that never ran", [](CExpectedEnd& end) { end.Delete(kGrandA); }, [](Files&) {},
     {DIFFERENCE_PLAYS_OTHER, DIFFERENCE_FILE_UNEXPECTED}, "The instrument holds the piano \"Grand\" in Bank A 1"},
    {"a swap whose program follows", [](CExpectedEnd& end) { end.Swap(kUpright, kGrandB); },
     [](Files& files) {
         // Both files are copied before either is written back, since each assignment overwrites a
         // place. Only Rock needs a new entry: Pop finds Upright by name in its new place, and
         // Jazz still finds the Grand at kGrandA first.
         SListedFile upright = files.at(kUpright);
         SListedFile grand = files.at(kGrandB);
         upright.place = kGrandB;
         grand.place = kUpright;
         files[kGrandB] = upright;
         files[kUpright] = grand;
         files.at(kRock).entries = {ByPlace(kA, 1)};
     },
     {}, ""},
    {"a replace whose program follows, its bytes with its entries",
     [](CExpectedEnd& end) { end.Redirect(kGrandA, kUpright); },
     [](Files& files) {
         // Redirect allows Jazz's own bytes to change with its entries, so a new checksum and size
         // are no FILE_CHANGED here. MustFind gives no such leave: a case below changes Rock's
         // checksum under it and is reported.
         files.at(kJazz).entries = {ByName("Upright")};
         files.at(kJazz).crc = 555;
         files.at(kJazz).size = 12;
     },
     {}, ""},
    {"a replace: the program must play the other sound", [](CExpectedEnd& end) { end.Redirect(kGrandA, kUpright); },
     [](Files&) {}, {DIFFERENCE_PLAYS_OTHER},
     "Program \"Jazz\" now plays the piano \"Grand\" in Bank A 1 instead of \"Upright\" in Bank A 2."},
    {"a missing sound downloaded: the program plays it", [](CExpectedEnd& end) { end.Add(Sound(kB, 2, "Gone", 5)); },
     [](Files& files) { files[kFreeB] = Sound(kB, 2, "Gone", 5); }, {}, ""},
    {"a missing sound downloaded that the instrument still tells the program lacks",
     [](CExpectedEnd& end) { end.Add(Sound(kB, 2, "Gone", 5)); },
     [](Files& files) {
         // The sound is there under the right name, but entry 1, the one for "Gone", is marked
         // missing. The status outweighs the search by name, so Pop counts as playing nothing.
         files[kFreeB] = Sound(kB, 2, "Gone", 5);
         files.at({kProgram, kA, 2}).entries[1].status = SDepSpec::STATUS_MISSING;
     },
     {DIFFERENCE_PLAYS_NOTHING}, "Program \"Pop\" now plays nothing"},
    {"a missing sound not downloaded", [](CExpectedEnd& end) { end.Add(Sound(kB, 2, "Gone", 5)); }, [](Files&) {},
     {DIFFERENCE_FILE_MISSING, DIFFERENCE_PLAYS_NOTHING}, "The piano \"Gone\" in Bank B 3 is not there."},
    {"a program that must play nothing now plays", [](CExpectedEnd& end) { end.SetPlays(kJazz, 0, std::nullopt); },
     [](Files&) {}, {DIFFERENCE_PLAYS_OTHER}, "where it must play nothing"},
    {"an entry nobody asked for that plays a sound", [](CExpectedEnd&) {},
     [](Files& files) { files.at(kRock).entries.push_back(ByPlace(kA, 1)); }, {DIFFERENCE_PLAYS_OTHER},
     "Program \"Rock\" now also plays the piano \"Upright\" in Bank A 2, which it must not."},
    {"an entry nobody asked for that finds nothing", [](CExpectedEnd&) {},
     [](Files& files) { files.at(kJazz).entries.push_back(ByName("Nowhere")); }, {DIFFERENCE_PLAYS_OTHER},
     "Program \"Jazz\" now also looks for \"Nowhere\", which is not there."},
    {"a promise on a list the run sends as it is: the program must find the sound",
     [](CExpectedEnd& end) { end.MustFind(kRock, 0, kGrandB); }, [](Files& files) { MoveFile(files, kGrandB, kFreeB); },
     {DIFFERENCE_FILE_MOVED, DIFFERENCE_PLAYS_NOTHING},
     "Program \"Rock\" now plays nothing: its piano \"Grand\" is not in Bank B 1."},
    {"a promise on a list the run sends as it is: the program's bytes still count",
     [](CExpectedEnd& end) { end.MustFind(kRock, 0, kGrandB); }, [](Files& files) { files.at(kRock).crc = 555; },
     {DIFFERENCE_FILE_CHANGED}, "The program \"Rock\" in Bank A 2 is not the file it must be: its checksum differs."},
    {"an entry the run adds", [](CExpectedEnd& end) { end.SetPlays(kRock, 1, kUpright); },
     [](Files& files) { files.at(kRock).entries.push_back(ByPlace(kA, 1)); }, {}, ""},
    {"a conversion the instrument made", [](CExpectedEnd& end) { end.Convert(kJazz, 6); },
     [](Files& files) {
         // After Convert the checksum may differ as well as the version: 606 instead of 100 is
         // accepted, while a file still at version 1 is reported.
         files.at(kJazz).version = 6;
         files.at(kJazz).crc = 606;
     },
     {}, ""},
    {"a conversion the instrument did not make", [](CExpectedEnd& end) { end.Convert(kJazz, 6); }, [](Files&) {},
     {DIFFERENCE_FILE_CHANGED},
     "The program \"Jazz\" in Bank A 1 is not the file it must be: it is still version 1, where it must be 6 or later."},
    {"a copy of a program plays what the program plays",
     [](CExpectedEnd& end) { end.Copy(kJazz, {kProgram, kA, 5}); },
     [](Files& files) {
         SListedFile copy = files.at(kJazz);
         copy.place = {kProgram, kA, 5};
         files[copy.place] = copy;
     },
     {}, ""},
};

class EndCheckCases : public testing::TestWithParam<SCase> {};

// The expected end and the state after the run both start from Before but are changed separately,
// one by the declaration, the other by hand. The kinds must match exactly and IsEqual must agree
// with them; the text is searched only for the part the case gives.
TEST_P(EndCheckCases, NamesEachDifference)
{
    const SCase& test = GetParam();
    CExpectedEnd expected(State(Before()));
    test.declare(expected);
    Files after = Before();
    test.run(after);
    const CEndCheckResult result = CEndCheck::Compare(expected, State(after));
    std::vector<EDifference> kinds;
    for (const SDifference& difference : result.GetDifferences())
        kinds.push_back(difference.kind);
    EXPECT_EQ(test.kinds, kinds) << result.Text();
    EXPECT_EQ(test.kinds.empty(), result.IsEqual());
    if (!test.text.empty()) {
        EXPECT_NE(std::string(result.Text().utf8_str()).find(test.text), std::string::npos) << result.Text();
    }
    // Both partitions are listed and the files report their entries, so a note here would mean
    // that the check skipped something it could have compared.
    EXPECT_TRUE(result.GetNotes().empty()) << result.Text();
}

INSTANTIATE_TEST_SUITE_P(Runs, EndCheckCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SCase>& info) {
                             // googletest takes only letters, digits and underscores in these
                             // names, so "a file lost" turns into a_file_lost. The names must stay
                             // distinct after that. The cast keeps a negative char from isalnum,
                             // which is undefined for it.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A model that does not tell what its programs play: the check says so instead of
// pretending they play what they must.
TEST(EndCheck, SaysWhatItCouldNotCheck)
{
    CExpectedEnd expected(State(Before()));
    expected.Move(kGrandB, kFreeB);
    Files after = Before();
    MoveFile(after, kGrandB, kFreeB);
    // Rock's entry was left behind by the move, which a case above reports as PLAYS_NOTHING. With
    // the entries untold that must become a note instead, and one note covers all three programs.
    for (auto& [place, file] : after)
        file.entriesReported = false;
    const CEndCheckResult result = CEndCheck::Compare(expected, State(after));
    EXPECT_TRUE(result.IsEqual()) << result.Text();
    ASSERT_EQ(1u, result.GetNotes().size());
    EXPECT_EQ(wxString("The instrument does not tell what the programs of Program play: that was not checked."),
              result.GetNotes()[0]);
}

// An instrument of an older protocol lists an entry by place as one by name without a name:
// what it plays is noted as not checked, not taken for nothing.
TEST(EndCheck, AnEntryTheInstrumentDoesNotTellIsNotChecked)
{
    CExpectedEnd expected(State(Before()));
    expected.MustFind(kRock, 0, kGrandB);
    Files after = Before();
    // Neither a name nor a place is filled in. MustFind promised that Rock finds the Grand in Bank
    // B, but an entry that tells nothing can neither keep nor break that, so a note takes the
    // place of a difference.
    SDepSpec untold;
    untold.status = SDepSpec::STATUS_PRESENT;
    untold.partition = kPiano;
    after.at(kRock).entries = {untold};
    const CEndCheckResult result = CEndCheck::Compare(expected, State(after));
    EXPECT_TRUE(result.IsEqual()) << result.Text();
    ASSERT_EQ(1u, result.GetNotes().size()) << result.Text();
    EXPECT_EQ(wxString("The instrument does not tell what the programs of Program play: that was not checked."),
              result.GetNotes()[0]);
}

// A partition not listed again is not taken for an empty one.
TEST(EndCheck, APartitionNotListedIsNotEmpty)
{
    CExpectedEnd expected(State(Before()));
    CInstrumentState after;
    // The piano partition is left out. Its three pianos must not be reported as missing, nor the
    // programs as playing nothing; the gap shows up as a single note.
    after.AddPartition(kProgram, SListedPartition{"Program", "program", {"Bank A"}, nullptr});
    for (const auto& [place, file] : Before())
        if (place.partition == kProgram)
            after.AddFile(file);
    const CEndCheckResult result = CEndCheck::Compare(expected, after);
    EXPECT_TRUE(result.IsEqual()) << result.Text();
    EXPECT_EQ(1u, result.GetNotes().size()) << result.Text();
}

// An entry by name finds the first file of the name in bank and location order, also after
// the first one is replaced.
TEST(EndCheck, AnEntryByNameFindsTheFirstOfTheName)
{
    CInstrumentState state = State(Before());
    EXPECT_EQ(kGrandA, state.Find(ByName("Grand")));
    // Adding a file at a place already held replaces the one there, so the search must forget the
    // old name: "Grand" is then found in Bank B, location 0.
    SListedFile other = Sound(kA, 0, "Other", 8);
    state.AddFile(other);
    EXPECT_EQ(kGrandB, state.Find(ByName("Grand")));
    EXPECT_EQ(std::nullopt, state.Find(ByName("Gone")));
    // The name alone would match; the status says that the entry plays nothing, and that decides.
    SDepSpec none = ByName("Grand");
    none.status = SDepSpec::STATUS_NONE;
    EXPECT_EQ(std::nullopt, state.Find(none));
}

} // namespace

// Files the instrument reports without a checksum: what tells two sounds of one name and size
// apart is only whether the run made one a copy of the other.
struct SUncheckedCase {
    // Used as the test name unchanged, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void(CExpectedEnd&)> declare;
    std::vector<EDifference> kinds;
};

class EndCheckWithoutChecksums : public testing::TestWithParam<SUncheckedCase> {};

// Both cases end in the same listing and differ only in the declaration. The checksum -1 gives
// both sounds the size 999, so neither name nor size tells them apart. Declared as a copy, the
// Grand in front is the sound Jazz played before; declared as added, it is another one.
TEST_P(EndCheckWithoutChecksums, TakesACopyTheRunMadeForTheSameSoundAndNothingElse)
{
    // Jazz plays "Grand" of Bank B by name; after the run a "Grand" in Bank A comes first.
    SListedFile grand = Sound(kB, 0, "Grand", -1);
    const SListedFile jazz = Program(0, "Jazz", {ByName("Grand")});
    Files before{{grand.place, grand}, {jazz.place, jazz}};
    CExpectedEnd expected(State(before));
    GetParam().declare(expected);
    Files after = before;
    grand.place = kGrandA;
    after[kGrandA] = grand;
    const CEndCheckResult result = CEndCheck::Compare(expected, State(after));
    std::vector<EDifference> kinds;
    for (const SDifference& difference : result.GetDifferences())
        kinds.push_back(difference.kind);
    EXPECT_EQ(GetParam().kinds, kinds) << result.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EndCheckWithoutChecksums,
    testing::Values(SUncheckedCase{"copied_in_front", [](CExpectedEnd& end) { end.Copy(kGrandB, kGrandA); }, {}},
                    SUncheckedCase{"another_sound_of_the_name_sent_in_front",
                                   [](CExpectedEnd& end) { end.Add(Sound(kA, 0, "Grand", -1)); },
                                   {DIFFERENCE_PLAYS_OTHER}}),
    [](const testing::TestParamInfo<SUncheckedCase>& info) { return std::string(info.param.name); });

// A file the instrument could not read before the run is no difference the run made.
TEST(EndCheck, AFileBrokenBeforeTheRunMayStaySo)
{
    Files before = Before();
    // The expected end takes the broken file over from the state before, so finding it broken
    // again is no difference; a file that breaks during the run is reported by a case above.
    before.at(kUpright).whole = false;
    CExpectedEnd expected(State(before));
    // No program needs to follow this rename: Rock goes by place, and Jazz finds the Grand in Bank
    // A first.
    expected.Rename(kGrandB, "Concert");
    Files after = before;
    after.at(kGrandB).name = "Concert";
    const CEndCheckResult result = CEndCheck::Compare(expected, State(after));
    EXPECT_TRUE(result.IsEqual()) << result.Text();
}

// A program whose sounds' partition is not listed, before the run or after it, is not taken
// as checked.
TEST(EndCheck, AProgramWhoseSoundsAreNotListedIsNotedAsNotChecked)
{
    // The same state serves as before and after, so nothing can differ. What must show is the
    // note: the programs tell their entries, but the pianos those look for are in a partition that
    // is not listed.
    CInstrumentState programs;
    programs.AddPartition(kProgram, SListedPartition{"Program", "program", {"Bank A"}, nullptr});
    for (const auto& [place, file] : Before())
        if (place.partition == kProgram)
            programs.AddFile(file);
    CExpectedEnd expected(programs);
    const CEndCheckResult result = CEndCheck::Compare(expected, programs);
    EXPECT_TRUE(result.IsEqual()) << result.Text();
    EXPECT_FALSE(result.GetNotes().empty()) << "the programs' sounds were taken as checked";
}

namespace {

using SStep = CRunRecord::SStep;

SStep Step(SStep::EKind kind, const SFileLocation& place, const SFileLocation& other = {}, const char* name = "")
{
    SStep step;
    step.kind = kind;
    step.place = place;
    step.other = other;
    step.name = name;
    return step;
}

// The step that lets a program follow a move or a rename: it carries the program's new list of
// entries and is recorded after the step it answers.
SStep Relink(const SFileLocation& program, std::vector<SDepSpec> entries)
{
    SStep step = Step(SStep::STEP_ENTRIES, program);
    step.entries = std::move(entries);
    return step;
}

// A run stopped: the steps it did, the one under way, what the instrument holds after the
// stop (none: the instrument has gone, and only the record tells), and what it lost.
struct SStopCase {
    const char* name;
    std::vector<SStep> done;
    // May have been made or not; where the case gives a state after the stop, that state tells
    // which. Two cases below record the same move under way and differ only in the listing.
    std::optional<SStep> unsure;
    // Not set is not the same as a function that does nothing: the first selects LossesByRecord,
    // the second compares with an instrument that is there and unchanged.
    std::optional<std::function<void(Files&)>> after;
    std::vector<EDifference> kinds;
    std::string text;  // a part of the losses' text; empty when nothing was lost
};

// Losses are measured against what the instrument held before the run, not against what the run
// meant to do: a finished delete is no difference in kCases but a missing file here. A finished
// move loses no file, only the sound of a program that has not followed yet. Steps name places as
// the steps before them left them, so the last case swaps kGrandA with the empty kFreeB and then
// renames the file at kFreeB.
const SStopCase kStops[] = {
    {"a delete done: the file and its program's sound", {Step(SStep::STEP_DELETE, kGrandB)}, {},
     [](Files& files) { files.erase(kGrandB); }, {DIFFERENCE_FILE_MISSING, DIFFERENCE_PLAYS_NOTHING},
     "The piano \"Grand\" in Bank B 1 is not there.\nProgram \"Rock\" now plays nothing"},
    {"a delete of a sound a namesake stands in for", {Step(SStep::STEP_DELETE, kGrandA)}, {},
     [](Files& files) { files.erase(kGrandA); }, {DIFFERENCE_FILE_MISSING, DIFFERENCE_PLAYS_OTHER},
     "Program \"Jazz\" now plays the piano \"Grand\" in Bank B 1 instead of \"Grand\" in Bank A 1."},
    {"a move done before its program followed", {Step(SStep::STEP_MOVE, kGrandB, kFreeB)}, {},
     [](Files& files) { MoveFile(files, kGrandB, kFreeB); }, {DIFFERENCE_PLAYS_NOTHING},
     "Program \"Rock\" now plays nothing: it does not find the piano \"Grand\" in Bank B 3."},
    {"a move its program followed", {Step(SStep::STEP_MOVE, kGrandB, kFreeB), Relink(kRock, {ByPlace(kB, 2)})}, {},
     [](Files& files) {
         MoveFile(files, kGrandB, kFreeB);
         files.at(kRock).entries = {ByPlace(kB, 2)};
     },
     {}, ""},
    {"a move under way the instrument made", {}, Step(SStep::STEP_MOVE, kGrandB, kFreeB),
     [](Files& files) { MoveFile(files, kGrandB, kFreeB); }, {DIFFERENCE_PLAYS_NOTHING}, "Program \"Rock\""},
    {"a move under way the instrument did not make", {}, Step(SStep::STEP_MOVE, kGrandB, kFreeB), [](Files&) {}, {},
     ""},
    {"a swap under way the instrument made", {}, Step(SStep::STEP_SWAP, kUpright, kGrandB),
     [](Files& files) {
         // Upright is copied first because MoveFile writes Grand over it. Rock still points at
         // Bank B, location 0, and now finds Upright there, which is the only loss.
         SListedFile upright = files.at(kUpright);
         MoveFile(files, kGrandB, kUpright);
         upright.place = kGrandB;
         files[kGrandB] = upright;
     },
     {DIFFERENCE_PLAYS_OTHER}, "Program \"Rock\" now plays the piano \"Upright\" in Bank B 1 instead of \"Grand\""},
    {"a rename done before the program by name followed", {Step(SStep::STEP_RENAME, kGrandA, {}, "Concert")}, {},
     [](Files& files) { files.at(kGrandA).name = "Concert"; }, {DIFFERENCE_PLAYS_OTHER}, "Program \"Jazz\""},
    {"a copy done: nothing is lost", {Step(SStep::STEP_COPY, kUpright, kFreeB)}, {},
     [](Files& files) {
         // The original stays where it was, so the extra file in kFreeB is no loss.
         SListedFile copy = files.at(kUpright);
         copy.place = kFreeB;
         files[kFreeB] = copy;
     },
     {}, ""},
    {"a file the run never touched that went all the same", {}, {}, [](Files& files) { files.erase(kUpright); },
     {DIFFERENCE_FILE_MISSING, DIFFERENCE_PLAYS_NOTHING}, "The piano \"Upright\" in Bank A 2 is not there."},
    {"by the record: a delete", {Step(SStep::STEP_DELETE, kGrandB)}, {}, std::nullopt,
     {DIFFERENCE_FILE_MISSING, DIFFERENCE_PLAYS_NOTHING}, "Program \"Rock\" now plays nothing"},
    {"by the record: a move its program followed",
     {Step(SStep::STEP_MOVE, kGrandB, kFreeB), Relink(kRock, {ByPlace(kB, 2)})}, {}, std::nullopt, {}, ""},
    {"by the record: a move before its program followed, the next move under way",
     {Step(SStep::STEP_MOVE, kGrandB, kFreeB)}, Step(SStep::STEP_MOVE, kUpright, {kPiano, kB, 3}), std::nullopt,
     {DIFFERENCE_PLAYS_NOTHING}, "Program \"Rock\" now plays nothing"},
    {"by the record: a swap and a rename its programs followed",
     {Step(SStep::STEP_SWAP, kGrandA, kFreeB), Step(SStep::STEP_RENAME, kFreeB, {}, "Concert"),
      Relink(kJazz, {ByName("Concert")})},
     {}, std::nullopt, {}, ""},
};

class RunRecordStops : public testing::TestWithParam<SStopCase> {};

} // namespace

// Feeds a stopped run into the record: first the finished steps in the order they were made, then
// the one under way, because each step builds on the places the earlier ones left.
TEST_P(RunRecordStops, NameWhatTheInstrumentLost)
{
    const SStopCase& test = GetParam();
    CRunRecord record(State(Before()));
    for (const SStep& step : test.done)
        record.Done(step);
    if (test.unsure)
        record.Unsure(*test.unsure);
    Files after = Before();
    if (test.after)
        (*test.after)(after);
    // Without a listing from the case, after is still just Before and must not be compared: a
    // delete on record would look as if it had never happened. The record alone then gives the
    // losses.
    const CEndCheckResult losses = test.after ? record.Losses(State(after)) : record.LossesByRecord();
    std::vector<EDifference> kinds;
    for (const SDifference& difference : losses.GetDifferences())
        kinds.push_back(difference.kind);
    EXPECT_EQ(test.kinds, kinds) << losses.Text();
    if (!test.text.empty()) {
        EXPECT_NE(std::string(losses.Text().utf8_str()).find(test.text), std::string::npos) << losses.Text();
    }
    EXPECT_TRUE(losses.GetNotes().empty()) << losses.Text();
}

INSTANTIATE_TEST_SUITE_P(Stops, RunRecordStops, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<SStopCase>& info) {
                             // Names are made as for kCases; a colon and a space give two
                             // underscores, as in by_the_record__a_delete.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The end of a restore of missing sounds: the run says "successfully" only when the
// instrument holds what it must, and a run whose steps were dropped, misplaced or failed
// names each difference and what it deleted.
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "orsk/filemanager/util/soundtransfer/missingsoundsrun.h"

namespace {

using namespace Orsk::FileManager::EndCheck;
using Orsk::FileManager::Util::CMissingSoundsRun;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Tavik::Protocol::FileTransfer::SDepSpec;

constexpr int32_t kSamples = 0;
constexpr int32_t kPrograms = 1;
const wxString kWarm = "https://library.invalid/f/Warm%20Strings.usmp4";

using Files = std::map<SFileLocation, SListedFile>;

SListedFile Sample(int32_t location, const char* name)
{
    SListedFile file;
    file.place = {kSamples, 0, location};
    file.name = name;
    file.kind = Orsk::FileStream::STypeCode("usmp");
    file.version = 400;
    file.crc = 10 + location;
    file.size = 4000;
    file.entriesReported = true;
    return file;
}

SListedFile Program(int32_t location, const char* name, const char* plays)
{
    SDepSpec entry;
    entry.status = SDepSpec::STATUS_PRESENT;
    entry.partition = kSamples;
    entry.SetName(plays);
    SListedFile file;
    file.place = {kPrograms, 0, location};
    file.name = name;
    file.kind = Orsk::FileStream::STypeCode("ul5p");
    file.version = 100;
    file.crc = 100 + location;
    file.size = 10;
    file.entriesReported = true;
    file.entries = {entry};
    return file;
}

// A full sample library: "Kept Used" is played, "Vibraphone" is not; "Plays Warm" lacks
// "Warm Strings".
Files Before()
{
    Files files;
    for (const SListedFile& file : {Sample(0, "Kept Used"), Sample(1, "Vibraphone"), Program(0, "Plays Kept", "Kept Used"),
                                    Program(1, "Plays Warm", "Warm Strings")})
        files[file.place] = file;
    return files;
}

CInstrumentState State(const Files& files)
{
    CInstrumentState state;
    state.AddPartition(kSamples, SListedPartition{"Samp Lib", "sample", {"Bank 1"}, nullptr});
    state.AddPartition(kPrograms, SListedPartition{"Program", "program", {"A"}, nullptr});
    for (const auto& [place, file] : files)
        state.AddFile(file);
    return state;
}

// The run as the restore makes it: Vibraphone deleted for room, Warm Strings brought.
CMissingSoundsRun RestoringWarmStrings()
{
    CMissingSoundsRun run(State(Before()));
    run.Deleting({kSamples, 0, 1}, "Vibraphone");
    run.Bringing(kWarm, "Warm Strings", kSamples);
    run.SetSound(kWarm, CMissingSoundsRun::SOUND_SENT);
    return run;
}

} // namespace

TEST(MissingSoundsRun, SucceedsOnlyWhenTheInstrumentHoldsWhatItMust)
{
    struct SCase {
        const char* what;
        std::function<void(Files&)> instrument;  // what the instrument holds after the run
        std::string text;                         // a part of the box; empty for success
    } cases[] = {
        {"the sound went where the room was made",
         [](Files& files) {
             files.erase({kSamples, 0, 1});
             files[{kSamples, 0, 1}] = Sample(1, "Warm Strings");
         },
         ""},
        {"the sound went to another free place",
         [](Files& files) {
             files.erase({kSamples, 0, 1});
             files[{kSamples, 0, 7}] = Sample(7, "Warm Strings");
         },
         ""},
        {"the send was dropped", [](Files& files) { files.erase({kSamples, 0, 1}); },
         "The sample \"Warm Strings\" in Samp Lib is not there."},
        {"the delete was dropped", [](Files& files) { files[{kSamples, 0, 7}] = Sample(7, "Warm Strings"); },
         "The instrument holds the sample \"Vibraphone\" in Bank 1 2, which must not be there."},
        {"the delete took the sound a program plays",
         [](Files& files) {
             files.erase({kSamples, 0, 0});
             files[{kSamples, 0, 0}] = Sample(0, "Warm Strings");
         },
         "Program \"Plays Kept\" now plays nothing"},
        {"a program still lacks the sound sent",
         [](Files& files) {
             files.erase({kSamples, 0, 1});
             files[{kSamples, 0, 1}] = Sample(1, "Warm Strings");
             files[{kPrograms, 0, 1}].entries[0].status = SDepSpec::STATUS_MISSING;
         },
         "Program \"Plays Warm\" still lacks the sample \"Warm Strings\" in Samp Lib."},
        {"the sound came under another name",
         [](Files& files) {
             files.erase({kSamples, 0, 1});
             files[{kSamples, 0, 1}] = Sample(1, "Warm Strings 2");
         },
         "The sample \"Warm Strings\" in Samp Lib is not there."},
    };
    for (const SCase& c : cases) {
        Files after = Before();
        c.instrument(after);
        const CMissingSoundsRun run = RestoringWarmStrings();
        const CEndCheckResult result = run.Check(State(after));
        EXPECT_EQ(run.Succeeded(result), c.text.empty()) << c.what << "\n" << result.Text();
        const wxString box = run.FailureText(wxString(), &result);
        if (c.text.empty()) {
            EXPECT_EQ(box, "Deleted to make room: \"Vibraphone\".") << c.what;
            continue;
        }
        EXPECT_TRUE(box.StartsWith("Deleted to make room: \"Vibraphone\".")) << c.what << "\n" << box;
        EXPECT_NE(box.Find(wxString::FromUTF8(c.text)), wxNOT_FOUND) << c.what << "\n" << box;
    }
}

// A sound that failed to come is not expected on the instrument, but the run is no success,
// and its one box says what was deleted and why the sound did not come.
TEST(MissingSoundsRun, AFailedSoundIsNamedWithItsReasonAfterWhatWasDeleted)
{
    CMissingSoundsRun run = RestoringWarmStrings();
    run.NotInLibrary("Lost Choir");
    run.Failed(kWarm, "the download from the Sound Library failed: the server answered 404.");
    run.SessionFailed("Download failed");
    Files after = Before();
    after.erase({kSamples, 0, 1});
    const CEndCheckResult result = run.Check(State(after));
    EXPECT_TRUE(result.IsEqual()) << result.Text();
    EXPECT_FALSE(run.Succeeded(result));
    EXPECT_EQ(run.FailureText("Stopped.", &result),
              "Stopped.\n\nDeleted to make room: \"Vibraphone\".\n\nNot restored:\n\"Warm Strings\": the download from "
              "the Sound Library failed: the server answered 404.\n\n\"Lost Choir\" could not be found in the Sound "
              "Library.\n\nDownload failed");
}

// A run that reached its end says "successfully" only when no sound programs name is still
// missing for want of it in the library; otherwise it names those.
TEST(MissingSoundsRun, SaysSuccessfullyOnlyWithNoSoundLeftOut)
{
    CMissingSoundsRun run = RestoringWarmStrings();
    EXPECT_EQ(run.SuccessText(), "Restored 1 missing sound successfully.");
    run.NotInLibrary("Lost Choir");
    run.NotInLibrary("(1:5 is empty)");
    EXPECT_EQ(run.SuccessText(), "Restored 1 of 3 missing sounds; \"Lost Choir\", \"(1:5 is empty)\" could not be found "
                                 "in the Sound Library.");
}

TEST(MissingSoundsRun, KnowsWhichSoundsAreStillOnTheirWay)
{
    CMissingSoundsRun run(State(Before()));
    run.Bringing(kWarm, "Warm Strings", kSamples);
    EXPECT_TRUE(run.IsFetching());
    for (const CMissingSoundsRun::ESound state : {CMissingSoundsRun::SOUND_WAITING, CMissingSoundsRun::SOUND_CONVERTING}) {
        run.SetSound(kWarm, state);
        EXPECT_TRUE(run.IsFetching()) << state;
    }
    run.SetSound(kWarm, CMissingSoundsRun::SOUND_SENT);
    EXPECT_FALSE(run.IsFetching());
    run.Failed(kWarm, "gone");
    run.SetSound(kWarm, CMissingSoundsRun::SOUND_SENT);
    EXPECT_EQ(run.SoundsIn(CMissingSoundsRun::SOUND_FAILED), std::vector<wxString>{kWarm}) << "a failure stays";
}

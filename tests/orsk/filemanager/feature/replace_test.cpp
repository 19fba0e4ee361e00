// Substitute and relink through the real session against a virtual instrument: what the
// instrument holds afterwards, its programs' dependency lists included.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filesystem/filesystem.h"
#include "sim/fileserver.h"
#include "sim/partitionfill.h"
#include "sim/virtualusbdevice.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/status.h"
#include "tests/orsk/filemanager/feature/replacesession.h"
#include "tests/orsk/filemanager/feature/wrongstep.h"
#include "tests/support/instrumentsnapshot.h"

using namespace Sorvel::Test;

namespace {

using Replace = CReplaceSession;

} // namespace

TEST_F(Replace, ASubstituteReplacesTheSoundAndRenamesItWhereverItIsPlayed)
{
    Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano("Concert"));
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Substitute completed successfully.") << testing::PrintToString(m_window.m_errors);
    const std::vector<std::string> pianos = Pianos();
    EXPECT_EQ(std::count(pianos.begin(), pianos.end(), "Grand"), 0);
    EXPECT_EQ(std::count(pianos.begin(), pianos.end(), "Concert"), 1);
    EXPECT_EQ(StoredNames({0, 0}), (std::vector<std::string>{"0:Concert", "3:"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Concert"}));
    EXPECT_EQ(StoredNames({0, 2}), (std::vector<std::string>{"0:Upright", "0:Gone"})) << "not a user of the grand";
}

// An instrument that says it changed a program's list but did not: the end check lists the
// instrument again and the run ends failed, naming the program that now plays nothing.
TEST_F(Replace, AProgramTheRunDidNotRelinkIsNamedAtTheEnd)
{
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.FileServer()->AnswerStatus(Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SET_DEPENDENCY,
                                              Tavik::Protocol::FileTransfer::STATUS_SUCCESS);
    });
    Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano("Concert"));
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_THAT(Status(), testing::StartsWith("Substitute failed: The instrument does not hold what the run was to leave"));
    EXPECT_THAT(Status(), testing::EndsWith("\n\nProgram \"Jazz\" now plays nothing: it does not find the piano "
                                            "\"Concert\" in Bank A 1."));
    ASSERT_EQ(m_window.m_errors.size(), 1u) << testing::PrintToString(m_window.m_errors);
    EXPECT_EQ(m_window.m_errors[0].second, "Substitute Failed");
    EXPECT_EQ(m_window.m_errors[0].first, Status());
}

// The session carries the sending of the substitute wrongly: the run learns of it only from
// the instrument listed again at its end, whose one box names the sound, and the run does not
// say it succeeded. (A substitute the session puts at another place is no fault: the run takes
// its place from the session's queue.)
class ReplaceWrongStep : public CReplaceSession {
protected:
    void SetUp() override
    {
        UseScriptedDialogs();
        Orsk::FileSystem::MakeDir(m_scratch.Path("wrong"));
        m_wrongMaker = std::make_unique<CWrongStepMaker>(*m_featureMaker, m_scratch.Path("wrong"));
        m_featureMaker = m_wrongMaker.get();
        Start(ModelKey(), [this](Sim::SInstrumentProfile& profile) { Fill(profile); });
        piano = Partition("Piano");
        program = Partition("Program");
        ASSERT_GE(piano, 0);
        ASSERT_TRUE(AwaitIdle());
    }

    std::unique_ptr<CWrongStepMaker> m_wrongMaker;
};

TEST_F(ReplaceWrongStep, AWronglySentSubstituteIsNamedAtTheEndAndTheRunDoesNotSucceed)
{
    struct SCase {
        const char* name;
        EWrongStep wrong;
        const char* says;  // besides the sound's name
    };
    const SCase cases[] = {
        {"dropped", WRONG_DROPPED, "now plays nothing"},
        {"renamed", WRONG_RENAMED, kWrongName},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Switch(Profile(ModelKey(), [this](Sim::SInstrumentProfile& profile) { Fill(profile); }));
        ASSERT_TRUE(AwaitIdle());
        m_window.m_errors.clear();
        m_wrongMaker->Arm(c.wrong);
        Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano("Concert"));
        ASSERT_TRUE(AwaitIdle()) << Status();
        ASSERT_FALSE(m_wrongMaker->Spoiled().empty()) << "the substitute was not sent to a place";
        RecordProperty(std::string("end ") + c.name, Status());
        EXPECT_THAT(Status(), testing::StartsWith("Substitute failed: The instrument does not hold what the run was "
                                                  "to leave"));
        EXPECT_THAT(Status(), testing::HasSubstr("\"" + m_wrongMaker->Spoiled().utf8_string() + "\""));
        EXPECT_THAT(Status(), testing::HasSubstr(c.says));
        ASSERT_EQ(m_window.m_errors.size(), 1u) << testing::PrintToString(m_window.m_errors);
        EXPECT_EQ(m_window.m_errors[0].second, "Substitute Failed");
        m_wrongMaker->Arm(std::nullopt);
    }
}

// A file whose name spells a character no file name holds ("Str%2FPad" for "Str/Pad")
// substitutes under the name it spells, and the programs play it; before, they were told
// the spelled name, which no sound has, and played nothing.
TEST_F(Replace, ASubstituteByAFileOfASpelledNamePlaysUnderTheNameItSpells)
{
    Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano("Str%2FPad"));
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Substitute completed successfully.") << testing::PrintToString(m_window.m_errors);
    EXPECT_EQ(Pianos(), (std::vector<std::string>{"Str/Pad", "Upright"}));
    EXPECT_EQ(StoredNames({0, 0}), (std::vector<std::string>{"0:Str/Pad", "3:"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Str/Pad"}));
}

TEST_F(Replace, RelinkingASoundPointsItsUsersAtAnotherWithoutDeletingAnything)
{
    IReplaceDialogs::SSelection upright;
    upright.instrumentFile = true;
    upright.location = {piano, 0, 1};
    m_dialogs.m_choices.push_back(upright);
    EXPECT_EQ(Feature().SubstituteOrRelink({{piano, 0, 0}}), CReplace::REPLACE_STARTED);
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Relink completed successfully.");
    ASSERT_EQ(m_dialogs.m_requests.size(), 1u);
    EXPECT_EQ(m_dialogs.m_requests[0].mode, IReplaceDialogs::MODE_RELINK_SOUND);
    EXPECT_EQ(m_dialogs.m_requests[0].name, "Grand");
    EXPECT_EQ(Pianos(), (std::vector<std::string>{"Grand", "Upright"}));
    EXPECT_EQ(StoredNames({0, 0}), (std::vector<std::string>{"0:Upright", "3:"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Upright"}));

    // Now nobody plays the grand: relinking it has nothing to do.
    m_dialogs.m_choices.push_back(upright);
    EXPECT_EQ(Feature().SubstituteOrRelink({{piano, 0, 0}}), CReplace::REPLACE_NOT_STARTED);
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Status(), "Relink: Nothing to be done.");
}

// A request while a run goes on is refused as busy, asks nothing and leaves the run to end.
TEST_F(Replace, ARequestWhileARunGoesOnIsRefusedAsBusy)
{
    IReplaceDialogs::SSelection upright;
    upright.instrumentFile = true;
    upright.location = {piano, 0, 1};
    m_dialogs.m_choices.push_back(upright);
    ASSERT_EQ(Feature().SubstituteOrRelink({{piano, 0, 0}}), CReplace::REPLACE_STARTED);
    EXPECT_EQ(Feature().Relink({{program, 0, 2}}, 0), CReplace::REPLACE_BUSY);
    EXPECT_EQ(Status(), "Unable to relink: Instrument seems busy.");
    EXPECT_EQ(Feature().Substitute({piano, 0, 1}), CReplace::REPLACE_BUSY);
    EXPECT_EQ(m_dialogs.m_requests.size(), 1u) << "a refused request shows no dialog";
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Relink completed successfully.");
}

TEST_F(Replace, RelinkingARowMarksOnlyRealEntriesWhoseSoundIsGone)
{
    IReplaceDialogs::SSelection grand;
    grand.instrumentFile = true;
    grand.location = {piano, 0, 0};
    m_dialogs.m_choices.push_back(grand);
    EXPECT_EQ(Feature().Relink({{program, 0, 2}}, 0), CReplace::REPLACE_STARTED);
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Relink completed successfully.");
    ASSERT_EQ(m_dialogs.m_requests.size(), 1u);
    EXPECT_EQ(m_dialogs.m_requests[0].mode, IReplaceDialogs::MODE_RELINK_DEPENDENCY);
    EXPECT_EQ(m_dialogs.m_requests[0].name, "Upright");
    EXPECT_EQ(StoredNames({0, 2}), (std::vector<std::string>{"0:Grand", "1:Gone"}));

    EXPECT_EQ(Feature().Relink({{program, 0, 2}}, 2), CReplace::REPLACE_NOT_STARTED);
    EXPECT_EQ(Status(), "Unable to relink: Incorrect dep index.");
    EXPECT_EQ(Feature().Relink({{program, 5, 5}}, 0), CReplace::REPLACE_NOT_STARTED);
    EXPECT_EQ(Status(), "Unable to relink: Cannot find source file.");
}

TEST_F(Replace, CancellingTheChoiceChangesNothing)
{
    m_dialogs.m_choices.push_back(std::nullopt);
    EXPECT_EQ(Feature().SubstituteOrRelink({{piano, 0, 0}}), CReplace::REPLACE_NOT_STARTED);
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Pianos(), (std::vector<std::string>{"Grand", "Upright"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Grand"}));
    EXPECT_EQ(Feature().Substitute({program, 0, 0}), CReplace::REPLACE_NOT_STARTED);
    EXPECT_TRUE(m_dialogs.m_requests.size() == 1u) << "a substitute on a program does nothing";
}

// Where the session has no detail of its own, the box says the reason in the user's words,
// as the status line does.
TEST_F(Replace, EachRefusedStepSaysItsReasonInTheBox)
{
    IReplaceDialogs::SSelection upright;
    upright.instrumentFile = true;
    upright.location = {piano, 0, 1};
    IReplaceDialogs::SSelection empty = upright;
    empty.location = {piano, 3, 3};
    // Other work holds the session's queue while the user chooses.
    const auto busy = [this] { ASSERT_TRUE(Commands().BeginSnapshot()); };
    const struct {
        const char* name;
        IReplaceDialogs::SSelection choice;
        std::function<void()> whileChoosing;
        bool relinkRow;
        std::string box;
    } cases[] = {
        {"a sound, the session busy", upright, busy, false, "Relink failed: Instrument is not ready"},
        {"a row, the session busy", upright, busy, true, "Relink failed: Instrument is not ready"},
        {"a sound, the chosen file gone", empty, {}, false,
         "Relink failed: The chosen file is no longer on the instrument."},
        {"a row, the chosen file gone", empty, {}, true,
         "Relink failed: The chosen file is no longer on the instrument."},
    };
    for (const auto& c : cases) {
        m_window.m_errors.clear();
        m_dialogs.m_choices.push_back(c.choice);
        m_dialogs.m_whileChoosing = c.whileChoosing;
        if (c.relinkRow)
            Feature().Relink({{program, 0, 0}}, 0);
        else
            Feature().SubstituteOrRelink({{piano, 0, 0}});
        if (c.whileChoosing)
            Commands().RollbackSnapshot();
        ASSERT_TRUE(AwaitIdle()) << c.name;
        ASSERT_EQ(m_window.m_errors.size(), 1u) << c.name << ": " << Status();
        EXPECT_EQ(m_window.m_errors.front().first, c.box) << c.name;
        EXPECT_EQ(m_window.m_errors.front().second, "Relink Failed") << c.name;
        EXPECT_EQ(Status(), c.box) << c.name;
    }
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Grand"})) << "nothing relinked";
}

// The instrument is swapped for another of the model, holding the same files at the same
// places, while a dialog of the feature is open: the feature closes the dialog, and refuses
// an answer given all the same; either way nothing reaches the other instrument and one box
// says that nothing was done.
TEST_F(Replace, ADialogOpenWhileTheInstrumentIsSwappedSendsNothingToTheOtherAndSaysSo)
{
    CFeatureHandler& handler = m_manager->GetFeatureHandler();
    const std::string changedWhile = "The instrument changed while the ";
    const struct {
        const char* name;
        bool rowDialog;  // swapped while the program's row is chosen, else its new sound
        std::function<void()> start;
        std::string box;
        std::string caption;
    } cases[] = {
        {"the row of a program", true, [&] { handler.SubstituteOrRelink({{program, 0, 0}}); },
         "sound to relink was chosen, so nothing was relinked.", "Relink"},
        {"the new sound of a program's row", false, [&] { handler.Relink({{program, 0, 0}}, 0); },
         "new sound was chosen, so nothing was relinked.", "Relink"},
        {"the new sound of a sound", false, [&] { handler.SubstituteOrRelink({{piano, 0, 0}}); },
         "new sound was chosen, so nothing was relinked.", "Relink"},
        {"the substitute of a sound", false, [&] { handler.Substitute({piano, 0, 0}); },
         "substitute was chosen, so nothing was replaced.", "Substitute"},
    };
    for (const auto& c : cases) {
        for (const bool answered : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (answered ? ", answered all the same" : ", closed"));
            m_window.m_errors.clear();
            m_dialogs.m_answerOnceClosed = answered;
            IReplaceDialogs::SSelection chosen = InstrumentFile({piano, 0, 1});
            if (c.caption == "Substitute") {
                chosen.instrumentFile = false;
                chosen.localFile = LocalPiano("Concert");
            }
            if (!c.rowDialog)
                m_dialogs.m_choices.push_back(chosen);
            std::set<std::string> other;
            const auto swap = [&] {
                Switch(Profile(ModelKey(), [this](Sim::SInstrumentProfile& profile) { Fill(profile); }));
                other = Described(*m_device);
            };
            (c.rowDialog ? m_dialogs.m_whileChoosingRow : m_dialogs.m_whileChoosing) = swap;
            const int cancels = m_dialogs.m_cancels;
            c.start();
            m_dialogs.m_whileChoosingRow = {};
            m_dialogs.m_whileChoosing = {};
            ASSERT_TRUE(AwaitIdle()) << Status();
            EXPECT_EQ(m_dialogs.m_cancels, cancels + 1) << "the dialog stayed open";
            EXPECT_TRUE(m_dialogs.m_choices.empty()) << "no dialog came after the swap";
            m_dialogs.m_choices.clear();
            ASSERT_EQ(m_window.m_errors.size(), 1u) << Status();
            EXPECT_EQ(m_window.m_errors.front().first, changedWhile + c.box);
            EXPECT_EQ(m_window.m_errors.front().second, c.caption);
            EXPECT_EQ(Described(*m_device), other);
        }
    }
}

// The same swap while the substitute asks whether the file replaces the instrument's other
// sound of its name: the answer is refused in one box, and nothing is deleted or sent.
TEST_F(Replace, TheQuestionAboutASoundOfTheSameNameAnsweredAfterASwapReplacesNothing)
{
    std::set<std::string> other;
    m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
        if (message.caption != "Substitute")
            return;
        Switch(Profile(ModelKey(), [this](Sim::SInstrumentProfile& profile) { Fill(profile); }));
        other = Described(*m_device);
    };
    m_prompt.ExpectMessage("Substitute", Orsk::Prompt::ANSWER_YES);
    m_manager->GetFeatureHandler().ReplaceWithFile({piano, 0, 0}, LocalPiano("Upright"));
    m_prompt.m_onMessage = nullptr;
    ASSERT_TRUE(AwaitIdle()) << Status();
    ASSERT_EQ(m_window.m_errors.size(), 1u) << Status();
    EXPECT_EQ(m_window.m_errors.front().first,
              "The instrument changed while the question was open, so nothing was replaced.");
    EXPECT_EQ(m_window.m_errors.front().second, "Substitute");
    EXPECT_EQ(Described(*m_device), other);
}

namespace {

// The grand takes a mebibyte, and a filler every block left: the piano partition has no
// free block.
class ReplaceInAFullPartition : public Replace {
protected:
    void Fill(Sim::SInstrumentProfile& profile) override
    {
        Replace::Fill(profile);
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Piano")
                continue;
            Sim::SStoredFile& grand = partition.content.front().file;
            grand.data = SoundData(kMebibyte, 1);
            grand.size = kMebibyte;
            ASSERT_TRUE(Sim::FillToLastBlock(partition, 0x75706E6F, "Filler"));
        }
    }

    static constexpr uint32_t kMebibyte = 1048576;
};

} // namespace

// A substitute gets the room the old sound leaves: in the old sound's place, and in another
// bank, where the old sound then goes first since the instrument has no room beside it.
// Only a replacement larger than that room is refused, with the room it would have, and
// nothing is lost.
TEST_F(ReplaceInAFullPartition, ASubstituteUsesTheRoomTheOldSoundLeaves)
{
    const std::string refusal = "Substitute failed: You tried to download 1.5 MB of files, but the Piano partition only "
                                "has 1.0 MB of free space.\n\nPlease delete some files (at least 0.5MB) and try again.";
    const struct {
        const char* name;
        SFileLocation old;
        const char* replacement;
        bool anotherBank;
        size_t size;
        std::string box;  // empty: it completes
        std::vector<std::string> pianos;
        Sim::SFileKey user;  // a program that plays the old sound
        std::vector<std::string> plays;
    } cases[] = {
        {"in place, larger than the old sound", {piano, 0, 0}, "Concert", false, kMebibyte + kMebibyte / 2, refusal,
         {"Grand", "Upright", "Filler"}, {0, 1}, {"0:Grand"}},
        {"in another bank, larger than the old sound", {piano, 0, 0}, "Concert", true, kMebibyte + kMebibyte / 2,
         refusal, {"Grand", "Upright", "Filler"}, {0, 1}, {"0:Grand"}},
        {"in another bank, as large as the old sound", {piano, 0, 0}, "Concert", true, kMebibyte, "",
         {"Upright", "Filler", "Concert"}, {0, 1}, {"0:Concert"}},
        {"in place, as large as the old sound", {piano, 0, 1}, "Studio", false, 0, "",
         {"Studio", "Filler", "Concert"}, {0, 2}, {"0:Studio", "1:Gone"}},
    };
    for (const auto& c : cases) {
        m_window.m_errors.clear();
        Feature().ReplaceWithFile(c.old, LocalPiano(c.replacement, c.anotherBank, c.size));
        ASSERT_TRUE(AwaitIdle()) << c.name;
        if (c.box.empty()) {
            EXPECT_EQ(Status(), "Substitute completed successfully.")
                << c.name << testing::PrintToString(m_window.m_errors);
        } else {
            ASSERT_EQ(m_window.m_errors.size(), 1u) << c.name << ": " << Status();
            EXPECT_EQ(m_window.m_errors.front().first.utf8_string(), c.box) << c.name;
        }
        EXPECT_EQ(Pianos(), c.pianos) << c.name;
        EXPECT_EQ(StoredNames(c.user), c.plays) << c.name;
    }
}

namespace {

// A program that names the grand both by its place and by its name.
class ReplaceByPlace : public Replace {
protected:
    std::vector<Sim::SPlacedFile> MorePrograms(int pianoPartition) override
    {
        return {{{0, 3}, Program("Ballad", {SDepSpec(pianoPartition, 0, 0), ByName(pianoPartition, "Grand")})}};
    }

    // Each dependency of the program at that place: "status:kind:bank:location:name".
    std::vector<std::string> StoredEntries(Sim::SFileKey key)
    {
        std::vector<std::string> entries;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            if (const Sim::SStoredFile* file = instrument.Content().Find(program, key))
                for (const SDepSpec& entry : file->dependencies)
                    entries.push_back(std::to_string(entry.status) + ":" + std::to_string(entry.depType) + ":" +
                                      std::to_string(entry.bank) + ":" + std::to_string(entry.location) + ":" +
                                      entry.GetName());
        });
        return entries;
    }
};

} // namespace

// The piano partition keeps every piano in the bank of its kind: a substitute of another kind
// lands in another bank, and a program that named the old sound by its place follows it
// there instead of naming the empty place the old sound left.
TEST_F(ReplaceByPlace, ASubstituteInAnotherBankTakesTheProgramsThatNameThePlaceAlong)
{
    ASSERT_TRUE(Commands().GetPartition(piano)->IsBankBound());
    Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano("Concert", true));
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Substitute completed successfully.") << testing::PrintToString(m_window.m_errors);

    std::optional<Sim::SFileKey> concert;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(piano))
            if (file.name == "Concert")
                concert = key;
    });
    ASSERT_TRUE(concert);
    EXPECT_NE(concert->bank, 0);
    const std::string place = std::to_string(concert->bank) + ":" + std::to_string(concert->location);
    EXPECT_EQ(StoredEntries({0, 3}), (std::vector<std::string>{"0:1:" + place + ":", "0:0:-1:-1:Concert"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Concert"}));
    EXPECT_EQ(Pianos(), (std::vector<std::string>{"Upright", "Concert"}));
}

// A program that names the sound by its place plays the sound chosen instead: a relink to
// another sound, and a substitute by a file the instrument holds already, move the place it
// names to that sound's; before, only the names were changed, and the program went on
// playing the old sound while the run said it completed.
TEST_F(ReplaceByPlace, ARelinkTakesTheProgramsThatNameThePlaceToTheChosenSound)
{
    m_dialogs.m_choices.push_back(InstrumentFile({piano, 0, 1}));
    Feature().SubstituteOrRelink({{piano, 0, 0}});
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Relink completed successfully.") << testing::PrintToString(m_window.m_errors);
    EXPECT_EQ(StoredEntries({0, 3}), (std::vector<std::string>{"0:1:0:1:", "0:0:-1:-1:Upright"}));
    EXPECT_EQ(Pianos(), (std::vector<std::string>{"Grand", "Upright"})) << "nothing deleted";
}

// A row relinked on programs of which some have fewer dependencies: those are left as they
// were and named, rather than counted as relinked.
TEST_F(Replace, ARelinkLeavesProgramsWithoutTheRowAndSaysSo)
{
    IReplaceDialogs::SSelection upright;
    upright.instrumentFile = true;
    upright.location = {piano, 0, 1};
    m_dialogs.m_choices.push_back(upright);
    Feature().Relink({{program, 0, 0}, {program, 0, 1}, {program, 0, 2}}, 1);
    ASSERT_TRUE(AwaitIdle()) << Status();
    ASSERT_EQ(m_window.m_errors.size(), 1u) << Status();
    const wxString programs = Orsk::Product::GetProduct()->GetPartition("Program").GetNouns().GetPlural();
    const wxString box = "Relink not completed: 1 of the 3 selected " + programs +
                         " has no such dependency.\n\nRelinked:\nJazz\nPop\n\nLeft as they were:\nRock";
    EXPECT_EQ(m_window.m_errors[0].first, box);
    EXPECT_EQ(m_window.m_errors[0].second, "Relink Not Completed");
    EXPECT_EQ(StoredNames({0, 0}), (std::vector<std::string>{"0:Grand", "0:Upright"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Grand"}));
    EXPECT_EQ(StoredNames({0, 2}), (std::vector<std::string>{"0:Upright", "0:Upright"}));
}

namespace {

// A sample library that compares a file's time and CRC with the computer's: Jazz plays
// Strings, Hymn plays Choir and Duet both, each by its place.
class ReplaceBySameName : public Replace {
protected:
    const char* ModelKey() const override { return "brallo4"; }

    void Fill(Sim::SInstrumentProfile& profile) override
    {
        for (size_t p = 0; p < profile.partitions.size(); ++p)
            if (profile.partitions[p].name == "Samp Lib")
                samples = static_cast<int>(p);
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            partition.content.clear();
            if (partition.name == "Samp Lib") {
                partition.content = {{{0, 0}, Sample("Strings", 300)}, {{0, 1}, Sample("Choir", 400)}};
            } else if (partition.name == "Program") {
                const SDepSpec strings(samples, 0, 0), choir(samples, 0, 1);
                partition.content = {{{0, 0}, BrallosProgram("Jazz", {strings})},
                                     {{0, 1}, BrallosProgram("Hymn", {choir})},
                                     {{0, 2}, BrallosProgram("Duet", {strings, choir})}};
            }
        }
    }

    static Sim::SStoredFile Sample(const std::string& name, size_t size)
    {
        Sim::SStoredFile file;
        file.name = name;
        file.typeCode = 0x75736D70;  // "usmp"
        file.fileVersion = 412;
        file.time = 1700000000u;
        file.data = SampleData(4, 12, 1, 0, size);
        file.size = static_cast<uint32_t>(file.data.size());
        return file;
    }

    static Sim::SStoredFile BrallosProgram(const std::string& name, std::vector<SDepSpec> dependencies)
    {
        Sim::SStoredFile file = Program(name, std::move(dependencies));
        file.typeCode = 0x75623470;  // "ub4p"
        return file;
    }

    // A sample on the computer of that name, newer than the instrument's and of other bytes.
    Orsk::FileManager::CLocalFilePtr LocalSample(const wxString& name)
    {
        SContainerFile file;
        file.type = "usmp";
        file.version = 412;
        file.payload = KindPayload("usmp", 412, 500);
        const wxString path = m_scratch.Path("in/" + name + ".usmp4");
        WriteContainer(path, file);
        return Orsk::FileManager::CLocalFile::Create(path);
    }

    int samples = -1;
};

} // namespace

// Substituting a sound by a file named as another sound replaces that one too: its programs
// play the file downloaded, where they were left naming its empty place while the
// substitute said it completed.
TEST_F(ReplaceBySameName, ASubstituteByTheNameOfAnotherSoundTakesThatSoundsProgramsAlong)
{
    m_prompt.ExpectMessage("Substitute", Orsk::Prompt::ANSWER_YES);
    Feature().ReplaceWithFile({samples, 0, 0}, LocalSample("Choir"));
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Substitute completed successfully.") << testing::PrintToString(m_window.m_errors);
    ASSERT_EQ(m_prompt.GetMessages().size(), 1u);
    // Each noun of the partitions that use samples in its plural ("programs/synth presets").
    const wxString programs = Orsk::Product::GetProduct()->GetPartition("Samp Lib").GetNouns().ShownPluralAlt();
    EXPECT_THAT(m_prompt.GetMessages()[0].text.ToStdString(),
                testing::HasSubstr("Yes: the file \"Choir.usmp4\" is downloaded and replaces the instrument's "
                                   "\"Choir\" and \"Strings\"; 3 " + programs.ToStdString() +
                                   " (\"Jazz\", \"Duet\", \"Hymn\") then play it.\n"));

    std::vector<std::string> held;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(samples))
            held.push_back(file.name);
    });
    EXPECT_EQ(held, std::vector<std::string>{"Choir"});
    const auto played = WhatFilesPlay(*m_device, "Program");
    ASSERT_EQ(played.size(), 3u);
    const std::string choir = played.find("Hymn")->second;
    EXPECT_THAT(choir, testing::HasSubstr("Choir"));
    EXPECT_THAT(choir, testing::Not(testing::HasSubstr("nothing")));
    for (const auto& [program, sounds] : played)
        EXPECT_EQ(sounds, program == "Duet" ? choir + choir : choir) << program;
}

namespace {

// The stage piano of the other tests with an instrument that keeps no dependency lists: it
// cannot say which programs play a sound.
class ReplaceWithoutDependencyLists : public Replace {
protected:
    void Fill(Sim::SInstrumentProfile& profile) override
    {
        Replace::Fill(profile);
        for (Sim::SPartitionProfile& partition : profile.partitions)
            partition.flags[Sim::SPartitionProfile::FLAG_DEPENDENCIES] = false;
    }
};

} // namespace

// Where the programs of a sound cannot be known, a substitute that would leave them naming
// a sound no longer there asks first and does not call itself successful; a relink of a
// sound, which has nothing to change, says why it cannot be done. Before, both said
// "completed successfully" or "Nothing to be done." while the programs played nothing.
TEST_F(ReplaceWithoutDependencyLists, TheUserIsToldThatTheProgramsOfTheSoundAreNotFollowed)
{
    using Orsk::Prompt::ANSWER_NO;
    using Orsk::Prompt::ANSWER_YES;
    const std::string noun = Orsk::Product::GetProduct()->GetPartition("Piano").GetItemNoun().ToStdString();
    const std::string question = "The instrument does not report which programs use the " + noun +
                                 " \"Grand\", so none of them can be changed to play \"Concert\": a program that "
                                 "uses \"Grand\" may play nothing afterwards.\n\nDo you wish to continue?";
    const std::string notChanged = "Substitute completed: the programs that used \"Grand\" were not changed, as the "
                                   "instrument does not report which they are.";
    const struct {
        const char* name;
        const char* file;
        std::vector<Orsk::Prompt::EAnswer> answers;  // to the questions asked, in order
        bool asksAboutPrograms;                       // the last question is about the programs
        std::string status;
        std::vector<std::string> pianos;
    } cases[] = {
        // Programs that named the grand by its name or its place play the new one.
        {"the same name at its place", "Grand", {ANSWER_YES}, false, "Substitute completed successfully.",
         {"Grand", "Upright"}},
        {"another name, declined", "Concert", {ANSWER_NO}, true, "", {"Grand", "Upright"}},
        {"another name, accepted", "Concert", {ANSWER_YES}, true, notChanged, {"Concert", "Upright"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = m_prompt.GetMessages().size();
        m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField] = "";
        for (const Orsk::Prompt::EAnswer answer : c.answers)
            m_prompt.ExpectMessage("Substitute", answer);
        Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano(c.file));
        ASSERT_TRUE(AwaitIdle()) << Status();
        EXPECT_EQ(Status(), c.status) << testing::PrintToString(m_window.m_errors);
        ASSERT_EQ(m_prompt.GetMessages().size(), before + c.answers.size());
        EXPECT_EQ(m_prompt.GetMessages().back().text == question, c.asksAboutPrograms)
            << m_prompt.GetMessages().back().text;
        EXPECT_EQ(Pianos(), c.pianos);
    }
    EXPECT_TRUE(m_window.m_errors.empty()) << testing::PrintToString(m_window.m_errors);

    Feature().SubstituteOrRelink({{piano, 0, 1}});
    ASSERT_TRUE(AwaitIdle());
    const std::string refused = "Relink failed: The instrument does not report which programs use \"Upright\", so none "
                                "of them can be pointed at another sound.";
    EXPECT_TRUE(m_dialogs.m_requests.empty()) << "nothing to choose";
    ASSERT_EQ(m_window.m_errors.size(), 1u) << Status();
    EXPECT_EQ(m_window.m_errors.front().first, refused);
    EXPECT_EQ(m_window.m_errors.front().second, "Relink Failed");
    EXPECT_EQ(Status(), refused);
}

// The journeys of a restore where places matter: sounds that cannot go back to the places
// the backup records, and an instrument of 44 files restored into a scrambled copy
// and stopped by the user, all through the window and compared on the instrument's side.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <tuple>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "sim/contentdependencies.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/partitionprofile.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/status.h"
#include "sim/virtualinstrument.h"
#include "tests/src/restorejourney.h"
#include "tests/support/recordedmessage.h"
#include "tests/support/instrumentsnapshot.h"

namespace {

using Sorvel::Test::CConfirmContents;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::DemoProfile;
using Sorvel::Test::FileWrites;
using Sorvel::Test::kLongRestoreMs;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::RestoreJourney;
using Sorvel::Test::SInstrumentSnapshot;
using Sorvel::Test::WhereIs;
using Sorvel::Test::Snapshot;
using Tavik::Protocol::FileTransfer::SDepSpec;

// The protocol slot in which instruments serve file transfer.
constexpr int32_t kFileTransferClientSlot = 12;
constexpr int32_t kDeleteCode = Tavik::Protocol::FileTransfer::CODE_REQ_FILE_DELETE;
constexpr int32_t kCreateCode = Tavik::Protocol::FileTransfer::CODE_REQ_FILE_CREATE;

int32_t PartitionNamed(const Sim::CInstrumentContent& content, const std::string& name)
{
    for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
        if (content.Layout(partition).name == name)
            return partition;
    return -1;
}

// A sound of the partition that a program plays by its place.
std::optional<Sim::SFileKey> SoundPlayedByPlace(const Sim::CInstrumentContent& content, int32_t sounds)
{
    for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
        for (const auto& [key, file] : content.Files(partition))
            for (const SDepSpec& dependency : file.dependencies)
                if (dependency.depType == SDepSpec::DEP_BY_LOCATION && dependency.partition == sounds &&
                    content.Find(sounds, {dependency.bank, dependency.location}))
                    return Sim::SFileKey{dependency.bank, dependency.location};
    return std::nullopt;
}

// Every program that plays the file at from by its place plays what is at to instead.
void FollowWithItsPrograms(Sim::CInstrumentContent& content, int32_t partition, Sim::SFileKey from, Sim::SFileKey to)
{
    const auto plays = [&](const SDepSpec& dependency) {
        return dependency.depType == SDepSpec::DEP_BY_LOCATION && dependency.partition == partition &&
               dependency.bank == from.bank && dependency.location == from.location;
    };
    for (int32_t p = 0; p < content.PartitionCount(); ++p) {
        std::vector<Sim::SFileKey> users;
        for (const auto& [key, file] : content.Files(p))
            if (std::any_of(file.dependencies.begin(), file.dependencies.end(), plays))
                users.push_back(key);
        for (const Sim::SFileKey& user : users)
            content.Change(p, user, [&](Sim::SStoredFile& file) {
                for (SDepSpec& dependency : file.dependencies)
                    if (plays(dependency)) {
                        dependency.bank = to.bank;
                        dependency.location = to.location;
                    }
                // As the instrument relinks: the program's data names the new place too.
                if (Sim::ReplaceDependenciesInData(file.data, file.dependencies))
                    file.size = static_cast<uint32_t>(file.data.size());
            });
    }
}

class RestorePlacesJourney : public RestoreJourney {
protected:
    // A brallo4 whose sample, played by its place, is reported in a category whose bank is not
    // the one it sits in, backed up from the menu; then an empty brallo4 in its place.
    struct SMisplaced {
        std::shared_ptr<Sim::CVirtualUSBDevice> first, second;
        int32_t samples = -1;
        Sim::SFileKey recorded;
        std::string name;
        wxString archive;
    };
    SMisplaced BackUpAMisplacedSound()
    {
        SMisplaced misplaced;
        misplaced.first = Connect(DemoProfile("brallo4", true));
        misplaced.first->Access([&](Sim::CVirtualInstrument& instrument) {
            Sim::CInstrumentContent& content = instrument.Content();
            misplaced.samples = PartitionNamed(content, "Samp Lib");
            ASSERT_GE(misplaced.samples, 0);
            const std::optional<Sim::SFileKey> played = SoundPlayedByPlace(content, misplaced.samples);
            ASSERT_TRUE(played);
            misplaced.recorded = *played;
            misplaced.name = content.Find(misplaced.samples, misplaced.recorded)->name;
            // The category of a sample filed in another bank.
            std::optional<int32_t> category;
            for (const auto& [key, file] : content.Files(misplaced.samples))
                if (key.bank != misplaced.recorded.bank)
                    category = file.category;
            ASSERT_TRUE(category);
            content.Change(misplaced.samples, misplaced.recorded, [&](Sim::SStoredFile& file) { file.category = *category; });
        });
        if (HasFatalFailure())
            return misplaced;
        misplaced.archive = BackUpFromMenu("Relink");
        Step("backed-up");
        misplaced.second = Replace(*misplaced.first, DemoProfile("brallo4", false));
        return misplaced;
    }
    // The first instrument as the second must hold it: the backup, with the sample where it
    // went on the second and its programs playing it there.
    void ExpectTheBackupWithTheSoundWhereItWent(const SMisplaced& misplaced)
    {
        const std::optional<Sim::SFileKey> placed = WhereIs(*misplaced.second, misplaced.samples, misplaced.name);
        ASSERT_TRUE(placed);
        EXPECT_NE(placed->bank, misplaced.recorded.bank);
        misplaced.first->Access([&](Sim::CVirtualInstrument& instrument) {
            Sim::CInstrumentContent& content = instrument.Content();
            content.Move(misplaced.samples, misplaced.recorded, *placed);
            FollowWithItsPrograms(content, misplaced.samples, misplaced.recorded, *placed);
        });
        EXPECT_SAME_INSTRUMENT(Snapshot(*misplaced.first), Snapshot(*misplaced.second));
    }
    // A restore from the menu, with the box it shows.
    wxString RestoreRecordingTheBox(const wxString& archive, Sorvel::Test::SMessageRecord& box)
    {
        wxTEST_DIALOG(
            {
                Send("ID_MENUITEM_RESTORE");
                EXPECT_TRUE(PumpUntil([&] { return Status(0).StartsWith("Restore "); }, kLongRestoreMs));
                EXPECT_TRUE(Idle(kLongRestoreMs));
            },
            CExpectFile(archive), CConfirmContents(), Sorvel::Test::CRecordedMessage(box));
        return Status(0);
    }
};

// A sample the instrument reports in a category whose bank is not the one it sits in,
// restored into a model that files every sample in its category's bank: the sample goes to
// that bank, the programs that played it by its place play it at the new one, the run says
// what moved, and a second restore finds the instrument up to date.
TEST_F(RestorePlacesJourney, ASoundThatCannotHaveItsPlaceIsRelinkedWhereItWent)
{
    m_journey = "relink";
    Open();
    const SMisplaced misplaced = BackUpAMisplacedSound();
    ASSERT_FALSE(misplaced.archive.empty());
    Sorvel::Test::SMessageRecord box;
    EXPECT_EQ(RestoreRecordingTheBox(misplaced.archive, box).ToStdString(), "Restore completed successfully.");
    EXPECT_EQ(box.caption, "Restore");
    EXPECT_TRUE(box.message.Contains("\"" + misplaced.name + "\"")) << box.message;
    EXPECT_TRUE(box.message.Contains("now use")) << box.message;
    Step("restored-and-relinked");
    ExpectTheBackupWithTheSoundWhereItWent(misplaced);

    const size_t before = FileWrites(*misplaced.second);
    EXPECT_EQ(Restore(misplaced.archive), "Restore completed: Instrument is up to date.");
    EXPECT_EQ(FileWrites(*misplaced.second), before);
    ExpectTheBackupWithTheSoundWhereItWent(misplaced);
    Step("restored");
}

// The same restore stops after its transfers, when the instrument refuses the first
// relink: its programs still name the sample's old place. Run again, it has
// nothing to send, and points them at where the sample went instead of calling the
// instrument up to date.
TEST_F(RestorePlacesJourney, ARestoreStoppedBeforeItsRelinkRelinksWhenRunAgain)
{
    m_journey = "relink-stopped";
    Open();
    const SMisplaced misplaced = BackUpAMisplacedSound();
    ASSERT_FALSE(misplaced.archive.empty());
    misplaced.second->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.FileServer()->AnswerStatus(Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SET_DEPENDENCY,
                                              Tavik::Protocol::FileTransfer::STATUS_FILE_ERROR);
    });
    Sorvel::Test::SMessageRecord stopped;
    EXPECT_TRUE(RestoreRecordingTheBox(misplaced.archive, stopped).StartsWith("Restore not completed")) << Status(0);
    Step("stopped-at-the-relink");

    const size_t before = FileWrites(*misplaced.second);
    Sorvel::Test::SMessageRecord box;
    EXPECT_EQ(RestoreRecordingTheBox(misplaced.archive, box).ToStdString(), "Restore completed successfully.");
    EXPECT_EQ(FileWrites(*misplaced.second), before) << "nothing is sent again";
    EXPECT_TRUE(box.message.Contains("now use")) << box.message;
    ExpectTheBackupWithTheSoundWhereItWent(misplaced);
    Step("relinked-when-run-again");
}

// An instrument of 44 files: the model's demo less files no program plays
// (at least six samples and six programs stay), programs naming their sounds.
Sim::SInstrumentProfile FortyFourFiles()
{
    Sim::SInstrumentProfile profile = DemoProfile("brallo4", true);
    std::set<std::tuple<int32_t, int32_t, int32_t>> played;
    size_t count = 0;
    for (const Sim::SPartitionProfile& partition : profile.partitions) {
        count += partition.content.size();
        for (const Sim::SPlacedFile& placed : partition.content)
            for (const SDepSpec& dependency : placed.file.dependencies)
                played.emplace(dependency.partition, dependency.bank, dependency.location);
    }
    for (bool trimmed = true; count > 44 && trimmed;) {
        trimmed = false;
        for (size_t p = profile.partitions.size(); p-- > 0 && count > 44;) {
            std::vector<Sim::SPlacedFile>& content = profile.partitions[p].content;
            const auto unplayed = std::find_if(content.rbegin(), content.rend(), [&](const Sim::SPlacedFile& placed) {
                return !played.count({static_cast<int32_t>(p), placed.key.bank, placed.key.location});
            });
            const std::string& name = profile.partitions[p].name;
            const size_t keep = name == "Samp Lib" || name == "Program" ? 6 : 2;
            if (content.size() <= keep || unplayed == content.rend())
                continue;
            content.erase(std::next(unplayed).base());
            --count;
            trimmed = true;
        }
    }
    return profile;
}

// What a user changes on the instrument's own panel, among its samples and among its
// programs: two files swapped (of one bank where a bank holds two), one moved to the last
// bank, one renamed, one deleted, one changed in its bytes and one added. What the restore
// must send again: the renamed, the deleted and the changed file; where a file keeps its
// bank (its model files samples by category) the ones that changed bank; where the
// partition is restored without moves (it does not compare by time) the swapped and the
// moved files as well.
size_t ScrambleOnThePanel(Sim::CVirtualUSBDevice& device, bool everyPartition = false)
{
    size_t mustSend = 0;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t partition = 0; partition < content.PartitionCount(); ++partition) {
            std::vector<Sim::SFileKey> keys;
            for (const auto& [key, file] : content.Files(partition))
                keys.push_back(key);
            const std::string& name = content.Layout(partition).name;
            if (!everyPartition && name != "Samp Lib" && name != "Program")
                continue;
            // A partition too small for the whole scramble has its two files exchanged and
            // one of them renamed and changed on the panel.
            if (keys.size() >= 2 && keys.size() < 6 && everyPartition) {
                content.Swap(partition, keys[0], keys[1]);
                instrument.FrontPanelRename(partition, keys[0], "Renamed " + content.Find(partition, keys[0])->name);
                content.Change(partition, keys[1], [](Sim::SStoredFile& file) { file.data[file.data.size() / 2] ^= 0x55; });
                continue;
            }
            if (keys.size() < 6)
                continue;
            // Two files of one bank exchange their places, or the first two where each bank
            // holds one.
            size_t first = 0;
            while (first + 2 < keys.size() && keys[first].bank != keys[first + 1].bank)
                ++first;
            if (keys[first].bank != keys[first + 1].bank)
                first = 0;
            const Sim::SFileKey a = keys[first];
            const Sim::SFileKey b = keys[first + 1];
            content.Swap(partition, a, b);
            std::erase(keys, a);
            std::erase(keys, b);
            const int32_t lastBank = static_cast<int32_t>(content.Layout(partition).banks.size()) - 1;
            const std::optional<Sim::SFileKey> free = content.FirstFree(partition, lastBank, 1);
            if (free)
                content.Move(partition, keys[0], *free);
            instrument.FrontPanelRename(partition, keys[1], "Renamed " + content.Find(partition, keys[1])->name);
            instrument.FrontPanelDelete(partition, keys[2]);
            content.Change(partition, keys[3], [](Sim::SStoredFile& file) { file.data[file.data.size() / 2] ^= 0x55; });
            Sim::SStoredFile extra = *content.Find(partition, keys[3]);
            extra.name = "Extra";
            if (const auto room = content.FirstFree(partition, -1, extra.locationCount))
                instrument.FrontPanelAdd(partition, *room, extra);
            const bool moves = content.Layout(partition).flags[Sim::SPartitionProfile::FLAG_TIME_COMPARE];
            const bool keepsBank = name == "Samp Lib";  // the model files samples by category
            mustSend += !moves ? 6
                        : !keepsBank
                            ? 3
                            : 3 + (a.bank != b.bank ? 2 : 0) + (free && free->bank != keys[0].bank ? 1 : 0);
        }
    });
    return mustSend;
}

// The files of the backup the scrambled instrument does not hold with their content at
// their place, for the message of a failure.
std::string SentAgain(const SInstrumentSnapshot& backedUp, const SInstrumentSnapshot& scrambled)
{
    std::string lines;
    for (const std::string& line : backedUp.files) {
        const std::string file = line.substr(0, line.find(" | plays"));
        if (std::none_of(scrambled.files.begin(), scrambled.files.end(),
                         [&](const std::string& held) { return held.rfind(file, 0) == 0; }))
            lines += "\n" + file;
    }
    return lines;
}

// Through the window: a backup of the 44 files restored into a scrambled
// copy gives the backup back whole, sending only what is not on the instrument with its
// content; the figure is reported.
TEST_F(RestorePlacesJourney, FortyFourFilesIntoAScrambledCopy)
{
    m_journey = "forty-four";
    Open();
    const Sim::SInstrumentProfile profile = FortyFourFiles();
    auto first = Connect(profile);
    const SInstrumentSnapshot backedUp = Snapshot(*first);
    ASSERT_EQ(backedUp.files.size(), 44u);
    const wxString archive = BackUpFromMenu("Forty-four");
    ASSERT_FALSE(archive.empty());

    auto second = Replace(*first, profile);
    const size_t mustSend = ScrambleOnThePanel(*second);
    const SInstrumentSnapshot scrambled = Snapshot(*second);
    ASSERT_NE(scrambled, backedUp);
    ASSERT_TRUE(Idle());
    Step("scrambled");
    const size_t before = FileWrites(*second);
    EXPECT_EQ(Restore(archive), "Restore completed successfully.");
    EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*second));
    const size_t sent = FileWrites(*second) - before;
    EXPECT_EQ(sent, mustSend) << "sent again: " << SentAgain(backedUp, scrambled);
    RecordProperty("files_sent", static_cast<int>(sent));
    std::printf("The scrambled copy of 44 files took %zu transfers.\n", sent);
    Step("restored");
}

// The user cancels the restore into the scrambled copy at its first delete, in the middle of
// its writes and before its last one: the run says "Restore cancelled", the instrument holds
// nothing but what it held and what the backup holds, whole; a box names what it no longer
// holds; and a second restore gives the backup back whole.
TEST_F(RestorePlacesJourney, ACancelledRestoreLosesNothingAndASecondOnePutsEverythingBack)
{
    m_journey = "cancel";
    Open();
    const Sim::SInstrumentProfile profile = FortyFourFiles();
    auto first = Connect(profile);
    const SInstrumentSnapshot backedUp = Snapshot(*first);
    const wxString archive = BackUpFromMenu("Cancel");
    ASSERT_FALSE(archive.empty());
    auto second = Replace(*first, profile);

    struct SCase {
        const char* name;
        int32_t code;  // the request counted
        uint64_t at;   // the user cancels once this many more have come
    };
    const SCase cases[] = {
        {"in-the-middle", kCreateCode, 5},
        {"before-the-last-write", kCreateCode, 9},
        {"at-the-first-delete", kDeleteCode, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScrambleOnThePanel(*second, true);
        const SInstrumentSnapshot scrambled = Snapshot(*second);
        ASSERT_TRUE(Idle());
        uint64_t start = 0;
        const auto received = [&] {
            uint64_t count = 0;
            second->Access([&](Sim::CVirtualInstrument& instrument) { count = instrument.Received(kFileTransferClientSlot, c.code); });
            return count;
        };
        start = received();
        Sorvel::Test::SMessageRecord box;
        wxTEST_DIALOG(
            {
                Send("ID_MENUITEM_RESTORE");
                ASSERT_TRUE(PumpUntil([&] { return received() >= start + c.at; }, kLongRestoreMs));
                wxCommandEvent click(wxEVT_BUTTON, Frame().GetTransferProgress().GetCancelButton()->GetId());
                click.SetEventObject(Frame().GetTransferProgress().GetCancelButton());
                Frame().GetTransferProgress().GetCancelButton()->GetEventHandler()->ProcessEvent(click);
                EXPECT_TRUE(PumpUntil([&] { return Status(0).StartsWith("Restore "); }, kLongRestoreMs));
                EXPECT_TRUE(Idle(kLongRestoreMs));
            },
            CExpectFile(archive), CConfirmContents(), Sorvel::Test::CRecordedMessage(box).Optional());
        EXPECT_EQ(Status(0), "Restore cancelled");
        Step(c.name);

        // Every file is one the instrument held or one of the backup, and whole.
        const SInstrumentSnapshot now = Snapshot(*second);
        // (A program's line ends in what it plays now, which a stopped run may have changed.)
        const auto files = [](const SInstrumentSnapshot& snapshot) {
            std::set<std::string> lines;
            for (const std::string& line : snapshot.files)
                lines.insert(line.substr(0, line.find(" | plays")));
            return lines;
        };
        const std::set<std::string> held = files(scrambled);
        const std::set<std::string> kept = files(backedUp);
        for (const std::string& line : files(now))
            EXPECT_TRUE(held.count(line) || kept.count(line)) << line;
        if (box.shown) {
            EXPECT_EQ(box.caption, "Restore cancelled");
            EXPECT_TRUE(box.message.Contains("Run the restore again to put them back.")) << box.message;
        }

        EXPECT_EQ(Restore(archive), "Restore completed successfully.");
        EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*second));
    }
}

} // namespace

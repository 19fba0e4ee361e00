// Restores of the stage pianos' demo instruments into empty instruments of the same model,
// through the real session: where each file goes, what the programs play afterwards and
// what the user reads, checked on the instrument's side.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/product/productbase.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/filecommands.h"
#include "sim/contentdependencies.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/depspec.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/backedupprofile.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;
using Tavik::Protocol::FileTransfer::SDepSpec;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

// The stage pianos: every one files its pianos by category.
const char* const kStagePianos[] = {"lunder", "lunder2", "lunder3", "lunder4", "lunder5", "lunder6"};

int32_t IndexOf(const Sim::SInstrumentProfile& profile, const std::string& name)
{
    for (size_t i = 0; i < profile.partitions.size(); ++i)
        if (profile.partitions[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

// Moves the piano at from to a free place of another bank, as the instrument may hold one
// whose category files it elsewhere, with the programs that play it by its place following
// it. The place it went to.
std::optional<Sim::SFileKey> MovePianoAcrossBanks(Sim::SInstrumentProfile& profile, Sim::SFileKey from)
{
    const int32_t pianos = IndexOf(profile, "Piano");
    Sim::SPartitionProfile& partition = profile.partitions[static_cast<size_t>(pianos)];
    std::optional<Sim::SFileKey> to;
    for (int32_t bank = 0; !to && bank < static_cast<int32_t>(partition.banks.size()); ++bank) {
        if (bank == from.bank)
            continue;
        for (int32_t location = 0; !to && location < static_cast<int32_t>(partition.banks[bank].size); ++location)
            if (std::none_of(partition.content.begin(), partition.content.end(),
                             [&](const Sim::SPlacedFile& placed) { return placed.key == Sim::SFileKey{bank, location}; }))
                to = Sim::SFileKey{bank, location};
    }
    if (!to)
        return std::nullopt;
    for (Sim::SPlacedFile& placed : partition.content)
        if (placed.key == from)
            placed.key = *to;
    for (Sim::SPartitionProfile& other : profile.partitions)
        for (Sim::SPlacedFile& placed : other.content)
            for (SDepSpec& dependency : placed.file.dependencies)
                if (dependency.depType == SDepSpec::DEP_BY_LOCATION && dependency.partition == pianos &&
                    dependency.bank == from.bank && dependency.location == from.location) {
                    dependency.bank = to->bank;
                    dependency.location = to->location;
                }
    return to;
}

// Points every entry that plays a sound of the partition by its place at the place the map
// gives it; the block in the program's data follows.
void FollowPlaces(Sim::SInstrumentProfile& profile, int32_t partition,
                  const std::map<Sim::SFileKey, Sim::SFileKey>& moved)
{
    for (Sim::SPartitionProfile& other : profile.partitions)
        for (Sim::SPlacedFile& placed : other.content) {
            bool changed = false;
            for (SDepSpec& dependency : placed.file.dependencies) {
                const auto to = moved.find({dependency.bank, dependency.location});
                if (dependency.depType == SDepSpec::DEP_BY_LOCATION && dependency.partition == partition &&
                    to != moved.end()) {
                    dependency.bank = to->second.bank;
                    dependency.location = to->second.location;
                    changed = true;
                }
            }
            if (changed && Sim::ReplaceDependenciesInData(placed.file.data, placed.file.dependencies))
                placed.file.size = static_cast<uint32_t>(placed.file.data.size());
        }
}

// A piano a program plays, by its place where one does; else the first piano.
std::optional<Sim::SPlacedFile> PlayedPiano(const Sim::SInstrumentProfile& profile)
{
    const int32_t pianos = IndexOf(profile, "Piano");
    if (pianos < 0 || profile.partitions[static_cast<size_t>(pianos)].content.empty())
        return std::nullopt;
    const auto& content = profile.partitions[static_cast<size_t>(pianos)].content;
    for (const Sim::SPartitionProfile& partition : profile.partitions)
        for (const Sim::SPlacedFile& placed : partition.content)
            for (const SDepSpec& dependency : placed.file.dependencies)
                if (dependency.depType == SDepSpec::DEP_BY_LOCATION && dependency.partition == pianos)
                    for (const Sim::SPlacedFile& piano : content)
                        if (piano.key == Sim::SFileKey{dependency.bank, dependency.location})
                            return piano;
    return content.front();
}

class RestorePlacesTest : public testing::Test, public CBackupSession {
protected:
    void Begin(const Sim::SInstrumentProfile& profile)
    {
        Make();
        m_device = Connect(profile);
        m_window.Take();
    }

    // Backs up the connected instrument into a new archive named after the case.
    wxString BackUp(const std::string& name)
    {
        const wxString archive = m_scratch.Path(name + "." + Extension());
        EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");
        return archive;
    }
};

} // namespace

// A piano the instrument holds in another bank than its category's goes back into its
// category's bank (the model files it there whatever the backup records), the programs that
// play it by its place play it there, the box at the end says where it went, and a second
// restore has nothing to do.
TEST_F(RestorePlacesTest, APianoFiledByCategoryGoesToItsBankAndItsProgramsFollowIt)
{
    for (const char* model : kStagePianos) {
        SCOPED_TRACE(model);
        Sim::SInstrumentProfile profile = DemoProfile(model, true);
        const std::optional<Sim::SPlacedFile> piano = PlayedPiano(profile);
        ASSERT_TRUE(piano);
        const std::optional<Sim::SFileKey> recorded = MovePianoAcrossBanks(profile, piano->key);
        ASSERT_TRUE(recorded);
        Begin(profile);
        const int32_t pianos = IndexOf(profile, "Piano");
        const auto played = WhatFilesPlay(*m_device, "Program");
        const wxString archive = BackUp(model);
        auto first = m_device;

        Switch(DemoProfile(model, false));
        const size_t boxes = m_prompt.GetMessages().size();
        EXPECT_EQ(RunRestore(archive, "Restore"), "Restore completed successfully.");
        ASSERT_GT(m_prompt.GetMessages().size(), boxes);
        const wxString box = m_prompt.GetMessages().back().text;
        const std::optional<Sim::SFileKey> placed = WhereIs(*m_device, pianos, piano->file.name);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->bank, piano->key.bank) << "the piano's own bank";
        EXPECT_THAT(box.ToStdString(), HasSubstr("\"" + piano->file.name + "\""));
        EXPECT_THAT(box.ToStdString(), Not(HasSubstr("?")));
        EXPECT_EQ(WhatFilesPlay(*m_device, "Program"), played) << "every program plays what it played";
        EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;

        // The first instrument, with the piano where it went and its programs following it,
        // is what the second holds now.
        first->Access([&](Sim::CVirtualInstrument& instrument) {
            Sim::CInstrumentContent& content = instrument.Content();
            content.Move(pianos, *recorded, *placed);
            for (int32_t p = 0; p < content.PartitionCount(); ++p) {
                std::vector<Sim::SFileKey> users;
                for (const auto& [key, file] : content.Files(p))
                    users.push_back(key);
                for (const Sim::SFileKey& user : users)
                    content.Change(p, user, [&](Sim::SStoredFile& file) {
                        for (SDepSpec& dependency : file.dependencies)
                            if (dependency.depType == SDepSpec::DEP_BY_LOCATION && dependency.partition == pianos &&
                                Sim::SFileKey{dependency.bank, dependency.location} == *recorded) {
                                dependency.bank = placed->bank;
                                dependency.location = placed->location;
                            }
                    });
            }
        });
        const SInstrumentSnapshot restored = Snapshot(*m_device);
        EXPECT_SAME_INSTRUMENT(Snapshot(*first), restored);

        // A second run finds everything in place and sends nothing, whether the instrument
        // reports its files' CRCs or not.
        const size_t writes = FileWrites(*m_device);
        EXPECT_EQ(RunRestore(archive), "Restore completed: Instrument is up to date.");
        EXPECT_SAME_INSTRUMENT(restored, Snapshot(*m_device));
        EXPECT_EQ(FileWrites(*m_device), writes);
        m_window.m_errors.clear();
        Discard();
    }
}

// Two pianos of other categories that exchanged places across their banks, each held outside
// its category's bank: restored into an empty instrument, each goes into its own bank, where
// the instrument gives it the place the other was held at; the box names both places as the
// file list shows them, every program plays what it played, and every later restore finds
// the instrument up to date.
TEST_F(RestorePlacesTest, TwoPianosHeldOnEachOthersBanksSettleInOneRestore)
{
    for (const char* model : kStagePianos) {
        SCOPED_TRACE(model);
        Sim::SInstrumentProfile profile = DemoProfile(model, true);
        const int32_t pianos = IndexOf(profile, "Piano");
        ASSERT_GE(pianos, 0);
        std::vector<Sim::SPlacedFile>& content = profile.partitions[static_cast<size_t>(pianos)].content;
        const auto other = std::find_if(content.begin(), content.end(), [&](const Sim::SPlacedFile& piano) {
            return piano.key.bank != content.front().key.bank && piano.file.locationCount == 1;
        });
        ASSERT_NE(other, content.end()) << "the demo holds pianos in one bank only";
        const Sim::SFileKey a = content.front().key;
        const Sim::SFileKey b = other->key;
        std::swap(content.front().key, other->key);
        FollowPlaces(profile, pianos, {{a, b}, {b, a}});
        Begin(profile);
        const auto played = WhatFilesPlay(*m_device, "Program");
        const wxString archive = BackUp(std::string(model) + "-swapped");

        Switch(DemoProfile(model, false));
        const size_t boxes = m_prompt.GetMessages().size();
        EXPECT_EQ(RunRestore(archive, "Restore"), "Restore completed successfully.");
        EXPECT_EQ(WhatFilesPlay(*m_device, "Program"), played);
        ASSERT_GT(m_prompt.GetMessages().size(), boxes);
        const std::string box = m_prompt.GetMessages().back().text.ToStdString();
        EXPECT_THAT(box, HasSubstr(", location ")) << "a place reads as the bank's label and the location's";
        const SInstrumentSnapshot restored = Snapshot(*m_device);
        for (int run = 2; run <= 3; ++run) {
            SCOPED_TRACE(run);
            const size_t writes = FileWrites(*m_device);
            EXPECT_EQ(RunRestore(archive), "Restore completed: Instrument is up to date.");
            EXPECT_EQ(FileWrites(*m_device), writes) << "the restore sent files again";
            EXPECT_SAME_INSTRUMENT(restored, Snapshot(*m_device));
        }
        EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
        m_window.m_errors.clear();
        Discard();
    }
}

// A piano held outside its category's bank, which the backup's other pianos fill: it cannot
// go back, even into an empty instrument. Everything else is restored, and the end names the
// piano, the bank that is full and what would make room; a second restore sends nothing.
TEST_F(RestorePlacesTest, APianoWhoseBankTheBackupFillsIsNamedAndTheRestIsRestored)
{
    size_t silentNamed = 0;
    for (const char* model : kStagePianos) {
        SCOPED_TRACE(model);
        Sim::SInstrumentProfile profile = DemoProfile(model, true);
        const std::optional<Sim::SPlacedFile> piano = PlayedPiano(profile);
        ASSERT_TRUE(piano);
        const int32_t pianos = IndexOf(profile, "Piano");
        Sim::SPartitionProfile& partition = profile.partitions[static_cast<size_t>(pianos)];
        const std::optional<Sim::SFileKey> held = MovePianoAcrossBanks(profile, piano->key);
        ASSERT_TRUE(held);
        // Copies of the piano, of its category, under names of their own, fill its bank.
        const int32_t bank = piano->key.bank;
        const Sim::SPlacedFile copied = *std::find_if(partition.content.begin(), partition.content.end(),
                                                      [&](const Sim::SPlacedFile& placed) { return placed.key == *held; });
        for (int32_t location = 0; location < static_cast<int32_t>(partition.banks[static_cast<size_t>(bank)].size);
             ++location) {
            if (std::any_of(partition.content.begin(), partition.content.end(),
                            [&](const Sim::SPlacedFile& placed) { return placed.key == Sim::SFileKey{bank, location}; }))
                continue;
            Sim::SPlacedFile copy = copied;
            copy.key = {bank, location};
            copy.file.name = "Filler " + std::to_string(location);
            partition.content.push_back(copy);
        }
        Begin(profile);
        const SInstrumentSnapshot backedUp = Snapshot(*m_device);
        // The programs that play the piano: those of them that play nothing once it is left
        // out are named.
        std::set<std::string> playing;
        for (const auto& [program, plays] : WhatFilesPlay(*m_device, "Program"))
            if (plays.find("Piano \"" + piano->file.name + "\"") != std::string::npos)
                playing.insert(program);
        ASSERT_FALSE(playing.empty());
        const wxString archive = BackUp(std::string(model) + "-full");

        Switch(DemoProfile(model, false));
        m_window.m_errors.clear();
        const size_t boxes = m_prompt.GetMessages().size();
        EXPECT_EQ(RunRestore(archive, "Restore"), "Restore completed, but some files of the backup were not restored.");
        ASSERT_GT(m_prompt.GetMessages().size(), boxes);
        const std::string box = m_prompt.GetMessages().back().text.ToStdString();
        const std::string full = partition.banks[static_cast<size_t>(bank)].name;
        EXPECT_THAT(box, HasSubstr("\"" + piano->file.name + "\""));
        EXPECT_THAT(box, HasSubstr(full + " is full"));
        EXPECT_THAT(box, HasSubstr("delete or move a piano out of"));
        // Why a bank other than the one the backup has it in counts.
        EXPECT_THAT(box, HasSubstr("the backup has it in " + partition.banks[static_cast<size_t>(held->bank)].name));
        EXPECT_THAT(box, HasSubstr("takes a piano of its category only into " + full));
        for (const auto& [program, plays] : WhatFilesPlay(*m_device, "Program"))
            if (playing.count(program) && plays.find("nothing") != std::string::npos) {
                EXPECT_THAT(box, HasSubstr("Program \"" + program + "\": its piano \"" + piano->file.name + "\""));
                ++silentNamed;
            }
        for (const auto& [text, title] : m_window.m_errors)
            ADD_FAILURE() << title << ": " << text;
        // Every other file is back where the backup has it; what the programs of the piano
        // play is left aside.
        const auto others = [&](const SInstrumentSnapshot& snapshot) {
            SInstrumentSnapshot files;
            for (const std::string& line : snapshot.files)
                if (line.rfind("Piano/", 0) != 0 || line.find("\"" + piano->file.name + "\"") == std::string::npos)
                    files.files.insert(line.substr(0, line.find(" | plays")));
            return files;
        };
        EXPECT_SAME_INSTRUMENT(others(backedUp), others(Snapshot(*m_device)));

        const size_t writes = FileWrites(*m_device);
        EXPECT_EQ(RunRestore(archive, "Restore"), "Restore completed, but some files of the backup were not restored.");
        EXPECT_EQ(FileWrites(*m_device), writes) << "the restore sent files again";
        Discard();
    }
    EXPECT_GT(silentNamed, 0u) << "no model left a program playing nothing";
}

// An instrument that reports no CRCs: a sound of the backup's name and size whose bytes
// changed, larger than a program by far, is read back, found to differ and sent again; an
// unchanged one is read back and left.
TEST_F(RestorePlacesTest, WithoutCRCsASoundOfTheBackupsSizeButOtherBytesIsSentAgain)
{
    // A piano's bytes after its header are summed into it: a changed one is still whole.
    const auto summed = [](std::vector<uint8_t>& data) {
        constexpr size_t kSummedFrom = 22;
        uint32_t sum = 0;
        for (size_t i = kSummedFrom; i < data.size(); ++i)
            sum += data[i];
        for (int b = 0; b < 4; ++b)
            data[6 + static_cast<size_t>(b)] = static_cast<uint8_t>(sum >> (24 - 8 * b));
    };
    Sim::SInstrumentProfile profile = DemoProfile("lunder4", true);
    const int32_t pianos = IndexOf(profile, "Piano");
    ASSERT_GE(pianos, 0);
    Sim::SPlacedFile& large = profile.partitions[static_cast<size_t>(pianos)].content.front();
    const size_t demoSize = large.file.data.size();
    large.file.data.resize(300 * 1024);
    for (size_t i = demoSize; i < large.file.data.size(); ++i)
        large.file.data[i] = static_cast<uint8_t>(i * 31 + i / 977);
    summed(large.file.data);
    large.file.size = static_cast<uint32_t>(large.file.data.size());
    Begin(profile);
    const SInstrumentSnapshot backedUp = Snapshot(*m_device);
    const wxString archive = BackUp("bytes");
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.Content().Change(pianos, large.key, [&](Sim::SStoredFile& file) {
            file.data[file.data.size() / 2] ^= 0x5A;
            summed(file.data);
        });
    });
    ASSERT_NE(Snapshot(*m_device), backedUp);
    EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
    EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
    EXPECT_EQ(RunRestore(archive), "Restore completed: Instrument is up to date.");
    EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
}

// Every program of the instrument differs from the backup's, so that each is deleted just
// before its own comes back. The instrument refuses one step after the first delete, or the
// user cancels there: the run ends with one box that names every file the instrument lost,
// in its own words (the session's own box of the failed request is not shown besides), and
// a second restore gives the backup back whole.
TEST_F(RestorePlacesTest, AStopAfterADeleteEndsWithOneBoxNamingEveryFileLost)
{
    using namespace Tavik::Protocol::FileTransfer;
    const std::string model = "lunder5";
    Sim::SInstrumentProfile profile = DemoProfile(model, true);
    Begin(profile);
    const SInstrumentSnapshot backedUp = Snapshot(*m_device);
    const auto played = WhatFilesPlay(*m_device, "Program");
    const wxString archive = BackUp("stopped");
    const int32_t programs = IndexOf(profile, "Program");
    for (Sim::SPlacedFile& placed : profile.partitions[static_cast<size_t>(programs)].content)
        placed.file.data[placed.file.data.size() / 2] ^= 0x55;

    struct SCase {
        const char* name;
        int32_t code;   // the request refused, or counted for the cancel
        int nth;
        bool cancel;
    };
    const SCase cases[] = {
        {"the second creation refused", CODE_REQ_FILE_CREATE, 2, false},
        {"the second write refused", CODE_REQ_FILE_WRITE, 2, false},
        {"cancelled at the second creation", CODE_REQ_FILE_CREATE, 2, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Switch(profile);
        std::set<std::string> before;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(programs))
                before.insert(file.name);
            if (!c.cancel)
                instrument.FileServer()->AnswerStatus(c.code, 13, c.nth);
        });
        uint64_t start = 0;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) { start = instrument.Received(kProtocolId, c.code); });
        if (c.cancel)
            m_window.m_onProgress = [&] {
                uint64_t received = 0;
                m_device->Access(
                    [&](Sim::CVirtualInstrument& instrument) { received = instrument.Received(kProtocolId, c.code); });
                if (received >= start + static_cast<uint64_t>(c.nth))
                    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
            };
        m_window.m_errors.clear();
        const std::string status = RunRestore(archive);
        m_window.m_onProgress = nullptr;
        m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
        if (c.cancel)
            EXPECT_EQ(status, "Restore cancelled");
        else
            EXPECT_THAT(status, StartsWith("Restore not completed: "));

        std::set<std::string> lost;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            std::set<std::string> now;
            for (const auto& [key, file] : instrument.Content().Files(programs))
                now.insert(file.name);
            for (const std::string& name : before)
                if (!now.count(name))
                    lost.insert(name);
        });
        ASSERT_FALSE(lost.empty()) << "the run stopped after a delete";
        ASSERT_EQ(m_window.m_errors.size(), 1u) << m_window.m_errors.front().first << "\n---\n"
                                                << m_window.m_errors.back().first;
        const std::string box = m_window.m_errors.front().first.ToStdString();
        for (const std::string& name : lost)
            EXPECT_THAT(box, HasSubstr(name)) << "a lost file is named";
        for (const char* words : {"Bulk pipe", "Unable to execute", "status 13"})
            EXPECT_THAT(box, Not(HasSubstr(words)));

        m_window.m_errors.clear();
        EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
        EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
        EXPECT_EQ(WhatFilesPlay(*m_device, "Program"), played);
        EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
    }
}

namespace {

// The model keys of instruments with a partition that holds two files of one name.
std::vector<std::string> ModelsWithRepeatedNames()
{
    std::vector<std::string> models;
    for (const std::string& model : ModelKeys()) {
        const Sim::SInstrumentProfile layout = Sim::GetModelProfile(model);
        if (std::any_of(layout.partitions.begin(), layout.partitions.end(), [](const auto& partition) {
                return partition.flags[Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES];
            }))
            models.push_back(model);
    }
    return models;
}

// Whether a partition of the profile holds two files of one name.
bool HoldsARepeatedName(const Sim::SInstrumentProfile& profile)
{
    for (const Sim::SPartitionProfile& partition : profile.partitions) {
        std::set<std::string> names;
        for (const Sim::SPlacedFile& placed : partition.content)
            if (!names.insert(placed.file.name).second)
                return true;
    }
    return false;
}

// One case per model, as a case of every model took longer than a test may under a busy
// machine.
class RestoreSameNames : public RestorePlacesTest, public testing::WithParamInterface<std::string> {};

} // namespace

// Generated instruments whose programs repeat names (two of one name, names the user gave a
// "#n" to) are backed up and restored into an empty instrument of the model: every file
// comes back under the name it had, and the programs play what they played.
TEST_P(RestoreSameNames, SameNamedFilesComeBackUnderTheirOwnNames)
{
    const std::string& model = GetParam();
    // Every file comes back only where the archive's files fit their banks: a piano held
    // outside its full category bank is left out by name, as the full-bank restore tests check.
    SStoreFaults faults = SStoreFaults::Readable();
    faults.pianoOutsideFullBank = false;
    CSweepTally& tally = CSweepTally::Of("restore same names");
    tally.Offered(model, "same names");
    // A soak's seed count reaches past the everyday three.
    for (uint32_t first = 1; first <= SweepSeeds(3); ++first) {
        const std::optional<uint32_t> drawn =
            tally.Draw(model, "same names", first, "a partition that holds two files of one name",
                       [&](uint32_t seed) { return HoldsARepeatedName(BackedUpOnly(GeneratedProfile(model, seed, faults))); });
        if (!drawn)
            continue;
        const uint32_t seed = *drawn;
        SCOPED_TRACE(model + " seed " + std::to_string(seed));
        Begin(BackedUpOnly(GeneratedProfile(model, seed, faults)));
        const SInstrumentSnapshot backedUp = Snapshot(*m_device);
        const auto played = EveryFilePlays(*m_device);
        const wxString archive = BackUp(model + "-" + std::to_string(seed));
        Sim::SInstrumentProfile empty = GeneratedProfile(model, seed, faults);
        for (Sim::SPartitionProfile& partition : empty.partitions)
            partition.content.clear();
        Switch(empty);
        m_window.m_errors.clear();
        const size_t told = m_window.m_told.size();
        EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
        for (const auto& [text, title] : m_window.m_errors)
            ADD_FAILURE() << title << ": " << text;
        EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
        EXPECT_EQ(EveryFilePlays(*m_device), played);
        tally.Checked(model, "same names", CSweepTally::EndFindings(m_window.m_told, told));
        Discard();
    }
}

INSTANTIATE_TEST_SUITE_P(Models, RestoreSameNames, testing::ValuesIn(ModelsWithRepeatedNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// An instrument that reports no CRCs has its programs read back before anything is planned;
// the instrument refuses a read there, or the user cancels it: the run stops before any
// change, says so in one box at most, and a second restore completes.
TEST_F(RestorePlacesTest, AStopWhileFilesAreReadBackChangesNothing)
{
    using namespace Tavik::Protocol::FileTransfer;
    Sim::SInstrumentProfile profile = DemoProfile("lunder4", true);
    Begin(profile);
    const SInstrumentSnapshot backedUp = Snapshot(*m_device);
    const wxString archive = BackUp("read-back");
    const int32_t programs = IndexOf(profile, "Program");
    Sim::SPlacedFile& changed = profile.partitions[static_cast<size_t>(programs)].content.front();
    changed.file.data[changed.file.data.size() / 2] ^= 0x55;

    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "a read refused");
        Switch(profile);
        const SInstrumentSnapshot before = Snapshot(*m_device);
        if (cancel)
            m_window.m_onProgress = [&] {
                if (Backup().GetRestoreRun().GetState() == Orsk::FileManager::Feature::CRestoreRun::STATE_READING_BACK)
                    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
            };
        else
            m_device->Access([](Sim::CVirtualInstrument& instrument) {
                instrument.FileServer()->AnswerStatus(CODE_REQ_FILE_READ, 13, 1);
            });
        m_window.m_errors.clear();
        EXPECT_THAT(RunRestore(archive), StartsWith("Restore not completed: "));
        m_window.m_onProgress = nullptr;
        m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
        EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
        EXPECT_LE(m_window.m_errors.size(), 1u);

        EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
        EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
    }
}

// An archive of a related model (the same product on another OS) holds a file this
// instrument does not take, or files its sounds in other banks: the restore changes nothing
// and its box names the file by the name the user gave it, not the archive's escaped one,
// and says what the user can do.
TEST_F(RestorePlacesTest, AnArchiveOfARelatedModelIsRefusedInWordsTheUserCanActOn)
{
    struct SCase {
        const char* from;
        const char* into;
        const char* status;
        const char* box;  // the caption of a box the run shows, else the error goes to the window
        std::vector<std::string> says;
    };
    const SCase cases[] = {
        {"lunder4", "lunder4-early", "Unable to restore: File has unsupported version", "",
         {"File: Piano: \"Bright Grand #2\"", "The file \"Bright Grand #2\" has version 6.00",
          "Nothing was changed on the instrument", "update this instrument's OS"}},
        {"dremo2", "dremo2-24-banks",
         "Restore failed: The backup archive you have selected does not match the Samp Lib bank configuration of the "
         "connected instrument.",
         "Archive Error",
         {"does not match the Samp Lib bank configuration", "Nothing was changed on the instrument",
          "Please choose a backup archive made on this instrument"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.from);
        Begin(DemoProfile(c.from, true));
        const wxString archive = BackUp(c.from);
        Switch(DemoProfile(c.into, true));
        const SInstrumentSnapshot before = Snapshot(*m_device);
        m_window.m_errors.clear();
        const size_t boxes = m_prompt.GetMessages().size();
        EXPECT_EQ(RunRestore(archive, c.box), c.status);
        std::string said;
        for (const auto& [text, title] : m_window.m_errors)
            said += title.ToStdString() + ": " + text.ToStdString() + "\n";
        for (size_t i = boxes; i < m_prompt.GetMessages().size(); ++i)
            said += m_prompt.GetMessages()[i].caption.ToStdString() + ": " + m_prompt.GetMessages()[i].text.ToStdString() + "\n";
        for (const std::string& words : c.says)
            EXPECT_THAT(said, HasSubstr(words));
        EXPECT_THAT(said, Not(HasSubstr("%23")));
        EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
        Discard();
    }
}

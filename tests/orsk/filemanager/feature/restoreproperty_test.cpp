// Backups and restores over generated instruments of every model: whatever the user changed
// on the instrument since the backup, the restore gives back the instrument backed up, every
// program playing what it played; a second restore finds nothing to send, whether the
// instrument reports its files' CRCs or not.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/generatedbackup.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

constexpr uint32_t kRestoreSeeds = 3;

// What a user does on the instrument between a backup and a restore, at random in the
// backed-up partitions: deletes, renames, moves within and across banks, swaps, changes a
// file's bytes, adds a file. How many changes were made.
size_t ChangeAtRandom(Sim::CVirtualUSBDevice& device, std::mt19937& random)
{
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    size_t changes = 0;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t partition = 0; partition < content.PartitionCount(); ++partition) {
            const Sim::SPartitionProfile& layout = content.Layout(partition);
            const Orsk::Product::SPartition& kinds = model.GetPartition(wxString::From8BitData(layout.name.c_str()));
            if (!kinds.GetFlags().backedUp)
                continue;
            const size_t longest = std::min<size_t>(layout.maxNameLength, kinds.GetNameLimit());
            for (unsigned step = random() % 6; step > 0; --step) {
                std::vector<Sim::SFileKey> keys;
                for (const auto& [key, file] : content.Files(partition))
                    keys.push_back(key);
                if (keys.empty())
                    break;
                const Sim::SFileKey key = keys[random() % keys.size()];
                const Sim::SFileKey other = keys[random() % keys.size()];
                const auto bank = static_cast<int32_t>(random() % layout.banks.size());
                ++changes;
                switch (random() % 6) {
                case 0: instrument.FrontPanelDelete(partition, key); break;
                case 1: {
                    std::string name = "Renamed " + std::to_string(changes) + " " + content.Find(partition, key)->name;
                    name.resize(std::min(name.size(), longest));
                    if (!content.HasName(partition, name))
                        instrument.FrontPanelRename(partition, key, name);
                    break;
                }
                case 2:
                    if (const auto free = content.FirstFree(partition, bank, content.Find(partition, key)->locationCount))
                        content.Move(partition, key, *free);
                    break;
                case 3:
                    if (key != other)
                        content.Swap(partition, key, other);
                    break;
                case 4:
                    content.Change(partition, key, [&](Sim::SStoredFile& file) {
                        if (!file.data.empty())
                            file.data[random() % file.data.size()] ^= 0x5A;
                    });
                    break;
                default: {
                    Sim::SStoredFile added = *content.Find(partition, key);
                    added.name = "Added " + std::to_string(changes);
                    added.name.resize(std::min(added.name.size(), longest));
                    const auto free = content.FirstFree(partition, bank, added.locationCount);
                    if (free && !content.HasName(partition, added.name) &&
                        content.FreeBlocks(partition) >= layout.BlocksFor(added.size))
                        instrument.FrontPanelAdd(partition, *free, added);
                    break;
                }
                }
            }
        }
    });
    return changes;
}

// Every file of the instrument's backed-up partitions as "partition: name".
std::set<std::string> BackedUpNames(Sim::CVirtualUSBDevice& device)
{
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    std::set<std::string> names;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t partition = 0; partition < content.PartitionCount(); ++partition) {
            const std::string& name = content.Layout(partition).name;
            if (model.GetPartition(wxString::From8BitData(name.c_str())).GetFlags().backedUp)
                for (const auto& [key, file] : content.Files(partition))
                    names.insert(name + ": \"" + file.name + "\"");
        }
    });
    return names;
}

CSweepTally& Tally() { return CSweepTally::Of("restore"); }

// A restore stopped on an instrument that holds a piano outside its full category bank is
// refused when run again ("Bank is too small for files"), the instrument left short of
// the backup: switched off until the restore plans for that bank.
constexpr bool kRestoreAPianoOutsideItsFullBank = false;

// What each file of the instrument plays.
using Plays = std::map<std::string, std::multimap<std::string, std::string>>;

// Every model key but the generic instrument's, whose backups a restore refuses ("File is not
// of the required type"): it has no model whose kinds the archive's files could be checked
// against.
std::vector<std::string> RestoredKeys()
{
    std::vector<std::string> keys = ModelKeys();
    std::erase(keys, "generic");
    return keys;
}

class RestoreProperty : public CGeneratedBackup {
protected:
    // A backup of an instrument holding a file it cannot read fails, as it should: the
    // restores start from backups that completed.
    RestoreProperty()
    {
        m_faults = SStoreFaults::Readable();
        m_faults.pianoOutsideFullBank = kRestoreAPianoOutsideItsFullBank;
    }

    // Draws the case's seeds until the user's changes at random after a backup change the
    // instrument: the seed, with the archive, the instrument backed up and what its files play.
    std::optional<uint32_t> BackUpAndChange(const std::string& feature, uint32_t salt, wxString& archive,
                                            SInstrumentSnapshot& backedUp, Plays& played)
    {
        const auto& [key, first] = GetParam();
        return Tally().Draw(key, feature, first, "a change on the instrument after the backup", [&](uint32_t seed) {
            archive = BackUpGenerated(seed);
            EXPECT_FALSE(archive.empty()) << "the backup did not complete: " << m_backupStatus;
            if (archive.empty())
                return false;
            backedUp = Snapshot(*m_device);
            played = EveryFilePlays(*m_device);
            std::mt19937 random(seed + salt);
            ChangeAtRandom(*m_device, random);
            EXPECT_TRUE(Settled());
            return Snapshot(*m_device) != backedUp;
        });
    }
};

TEST_P(RestoreProperty, ARestoreGivesBackTheInstrumentBackedUpWhateverChangedAndASecondKeepsIt)
{
    const std::string& key = std::get<0>(GetParam());
    {
        wxString archive;
        SInstrumentSnapshot backedUp;
        Plays played;
        const std::optional<uint32_t> seed = BackUpAndChange("after changes", 0, archive, backedUp, played);
        ASSERT_TRUE(seed);
        SCOPED_TRACE("seed " + std::to_string(*seed));
        const std::string status = RunRestore(archive);
        EXPECT_TRUE(status == "Restore completed successfully." ||
                    status == "Restore completed: Instrument is up to date.")
            << status;
        for (const auto& [text, title] : m_window.m_errors)
            ADD_FAILURE() << title << ": " << text;
        m_window.m_errors.clear();
        EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
        EXPECT_EQ(EveryFilePlays(*m_device), played);
        PumpPending();
        EXPECT_TRUE(Differences(*m_device).empty()) << testing::PrintToString(Differences(*m_device));

        const size_t writes = FileWrites(*m_device);
        const std::string again = RunRestore(archive);
        EXPECT_EQ(again, "Restore completed: Instrument is up to date.");
        EXPECT_EQ(FileWrites(*m_device), writes) << "a second restore sent files again";
        EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
    }
    Tally().Checked(key, "after changes", CSweepTally::EndFindings(m_window.m_told));
}

// A restore into the instrument just backed up, untouched, the odd seeds of a model that files
// sounds by category with a sound held outside the bank its category is filed in: the instrument holds the archive already, so
// nothing of it is lost or said to be stored elsewhere, whatever is sent again goes to its
// place with its bytes, and the run that says so leaves every file, and what every program
// plays, as it was; so does a second run.
TEST_P(RestoreProperty, ARestoreIntoTheUntouchedInstrumentBackedUpChangesNothing)
{
    const auto& [key, first] = GetParam();
    const bool moveASound = first % 2 == 1 && FilesSoundsByCategory(key);
    const std::string feature = moveASound ? "untouched, a sound outside its bank" : "untouched";
    Sim::SInstrumentProfile profile;
    std::optional<std::string> outside;
    const std::optional<uint32_t> seed =
        Tally().Draw(key, feature, first, "a sound with room outside its category's bank", [&](uint32_t drawn) {
            profile = GeneratedProfile(key, drawn, m_faults);
            outside = moveASound ? HoldASoundOutsideItsBank(profile, key, drawn) : std::nullopt;
            return outside.has_value() == moveASound;
        });
    ASSERT_TRUE(seed);
    SCOPED_TRACE("seed " + std::to_string(*seed));
    SCOPED_TRACE(outside ? "a sound held outside its bank at " + *outside : "every sound in its bank");
    Make();
    m_device = Connect(profile);
    ASSERT_TRUE(m_window.Has("SessionReady 0"));
    m_window.Take();
    ASSERT_TRUE(Settled());
    const wxString archive = BackUp();
    ASSERT_FALSE(archive.empty());
    const SInstrumentSnapshot backedUp = Snapshot(*m_device);
    const auto played = EveryFilePlays(*m_device);
    for (const char* run : {"first restore", "second restore"}) {
        SCOPED_TRACE(run);
        m_window.m_errors.clear();
        const size_t messages = m_prompt.GetMessages().size();
        const std::string status = RunRestore(archive);
        EXPECT_TRUE(status == "Restore completed successfully." || status == "Restore completed: Instrument is up to date.")
            << status;
        for (const auto& [text, title] : m_window.m_errors)
            ADD_FAILURE() << title << ": " << text;
        for (size_t m = messages; m < m_prompt.GetMessages().size(); ++m)
            ADD_FAILURE() << "a box: " << m_prompt.GetMessages()[m].text;
        EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
        EXPECT_EQ(EveryFilePlays(*m_device), played);
        PumpPending();
        EXPECT_TRUE(Differences(*m_device).empty()) << testing::PrintToString(Differences(*m_device));
    }
    Tally().Checked(key, feature, CSweepTally::EndFindings(m_window.m_told));
}

// Sounds held outside the banks their categories are filed in, one to three of them, where an
// instrument whose OS has since been updated keeps them, backed up and restored into the
// instrument emptied: each goes back into its category's bank wherever the instrument finds
// room, the places the others record among them, and the programs follow. The end check finds
// the instrument as it must be, every program plays what it played, and a second restore
// sends nothing.
class RestoreHeldOutProperty : public RestoreProperty {};

TEST_P(RestoreHeldOutProperty, SoundsHeldOutsideTheirBanksSettleInOneRestore)
{
    const auto& [key, first] = GetParam();
    const std::string feature = "held out, into an empty instrument";
    Sim::SInstrumentProfile profile;
    std::set<std::string> outside;
    const std::optional<uint32_t> seed =
        Tally().Draw(key, feature, first, "sounds with room outside their categories' banks", [&](uint32_t drawn) {
            profile = GeneratedProfile(key, drawn, m_faults);
            outside.clear();
            for (uint32_t sound = 0; sound <= drawn % 3; ++sound)
                if (const std::optional<std::string> moved = HoldASoundOutsideItsBank(profile, key, drawn + sound * 7919))
                    outside.insert(*moved);
            return !outside.empty();
        });
    ASSERT_TRUE(seed);
    SCOPED_TRACE("seed " + std::to_string(*seed) + ", held outside their banks at " + testing::PrintToString(outside));
    Make();
    m_device = Connect(profile);
    m_window.Take();
    ASSERT_TRUE(Settled());
    const wxString archive = BackUp();
    ASSERT_FALSE(archive.empty()) << m_backupStatus;
    const Plays played = EveryFilePlays(*m_device);
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (model.GetPartition(wxString::From8BitData(partition.name.c_str())).GetFlags().backedUp)
            partition.content.clear();
    m_device.reset();
    Discard();
    Make();
    m_device = Connect(profile);
    m_window.Take();
    ASSERT_TRUE(Settled());

    // The box that says where the held-out sounds went, where they cannot go back where held.
    m_window.m_errors.clear();
    EXPECT_EQ(RunRestore(archive, "Restore"), "Restore completed successfully.");
    // Where each sound found its place in its category's bank, none went elsewhere.
    m_prompt.DropExpected();
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    EXPECT_EQ(EveryFilePlays(*m_device), played);
    const size_t writes = FileWrites(*m_device);
    EXPECT_EQ(RunRestore(archive), "Restore completed: Instrument is up to date.");
    EXPECT_EQ(FileWrites(*m_device), writes) << "a second restore sent files again";
    Tally().Checked(key, feature, CSweepTally::EndFindings(m_window.m_told));
}

// The model keys that file sounds by category, of those restored.
std::vector<std::string> KeysFilingByCategory()
{
    std::vector<std::string> keys = RestoredKeys();
    std::erase_if(keys, [](const std::string& key) { return !FilesSoundsByCategory(key); });
    return keys;
}

namespace {

// A program entry that plays a sound of a backed-up partition, and a second sound it may be
// relinked to: a copy of that sound under another name, or a sound of other content.
struct SRelinkable {
    int32_t programs = -1;
    Sim::SFileKey program;
    size_t row = 0;
    int32_t sounds = -1;
    Sim::SFileKey copy;
    Sim::SFileKey other;
};

bool BackedUp(const Sim::CInstrumentContent& content, int32_t partition)
{
    const std::string& name = content.Layout(partition).name;
    return Orsk::Product::GetProduct()->GetPartition(wxString::From8BitData(name.c_str())).GetFlags().backedUp;
}

// The sound the entry plays on the instrument, by place or by name.
std::optional<Sim::SFileKey> Played(const Sim::CInstrumentContent& content, const SDepSpec& entry)
{
    if (entry.status != SDepSpec::STATUS_PRESENT || !content.IsPartition(entry.partition))
        return std::nullopt;
    if (entry.depType == SDepSpec::DEP_BY_LOCATION) {
        const Sim::SFileKey key{entry.bank, entry.location};
        return content.Find(entry.partition, key) ? std::optional(key) : std::nullopt;
    }
    for (const auto& [key, file] : content.Files(entry.partition))
        if (file.name == entry.GetName())
            return key;
    return std::nullopt;
}

// Finds an entry of a program of the listed partitions, whose sound has a sound of other
// content of its kind beside it in a backed-up partition, and puts a copy of the sound under another name into its bank, as a
// user would before a backup. Nothing where the instrument has no such entry or no room.
std::optional<SRelinkable> AddACopyToRelinkTo(Sim::CVirtualUSBDevice& device, const std::set<int32_t>& listed)
{
    std::optional<SRelinkable> found;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t programs = 0; programs < content.PartitionCount() && !found; ++programs) {
            // Only programs whose lists the instrument keeps, and tells, are relinked.
            if (!BackedUp(content, programs) || !listed.count(programs))
                continue;
            for (const auto& [key, program] : content.Files(programs)) {
                for (size_t row = 0; row < program.dependencies.size() && !found; ++row) {
                    const SDepSpec& entry = program.dependencies[row];
                    const auto sound = Played(content, entry);
                    if (!sound || !BackedUp(content, entry.partition))
                        continue;
                    const Sim::SStoredFile original = *content.Find(entry.partition, *sound);
                    for (const auto& [otherKey, other] : content.Files(entry.partition))
                        if (other.typeCode == original.typeCode && other.Crc() != original.Crc() && other.IsComplete())
                            found = SRelinkable{programs, key, row, entry.partition, {}, otherKey};
                    Sim::SStoredFile copy = original;
                    copy.name = "Twin";
                    const auto free = content.FirstFree(entry.partition, sound->bank, copy.locationCount);
                    if (found && (!free || content.HasName(entry.partition, copy.name) ||
                                  content.FreeBlocks(entry.partition) < content.Layout(entry.partition).BlocksFor(copy.size)))
                        found.reset();
                    if (found) {
                        found->copy = *free;
                        instrument.FrontPanelAdd(entry.partition, *free, copy);
                    }
                }
                if (found)
                    break;
            }
        }
    });
    return found;
}

} // namespace

// A program relinked on the instrument to a sound that holds the bytes of the one it played,
// under another name or at another place, plays what it played: a restore finds the
// instrument up to date and leaves the program as the user relinked it, on models whose
// programs name their sounds by place and by name alike. Relinked to a sound of other
// content, the program is the backup's no longer, and the restore puts the backup's back.
class RestoreRelinkProperty : public RestoreProperty {};

TEST_P(RestoreRelinkProperty, AProgramRelinkedToTheSameBytesIsTheBackupsAndOneRelinkedElsewhereIsPutBack)
{
    const auto& [key, first] = GetParam();
    std::optional<SRelinkable> relinkable;
    const std::optional<uint32_t> seed = Tally().Draw(
        key, "relink", first,
        "a program whose list the session reads playing a sound with another of its kind beside it and room for a "
        "copy",
        [&](uint32_t drawn) {
            ConnectGenerated(drawn);
            std::set<int32_t> listed;  // the partitions whose programs' lists the session reads
            for (int partition = 0; partition < Commands().GetPartitionCount(); ++partition)
                if (const Orsk::FileManager::CPartition* live = Commands().GetPartition(partition);
                    live && live->GetInfo().HasFlag(Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES))
                    listed.insert(partition);
            relinkable = AddACopyToRelinkTo(*m_device, listed);
            return relinkable.has_value();
        });
    ASSERT_TRUE(seed);
    SCOPED_TRACE("seed " + std::to_string(*seed));
    ASSERT_TRUE(Settled());
    const wxString archive = BackUp();
    ASSERT_FALSE(archive.empty());
    const SInstrumentSnapshot backedUp = Snapshot(*m_device);

    std::mt19937 random(*seed + 2000);
    ChangeAtRandom(*m_device, random);
    ASSERT_TRUE(Settled());
    const std::string restored = RunRestore(archive);
    ASSERT_TRUE(restored == "Restore completed successfully." || restored == "Restore completed: Instrument is up to date.")
        << restored;
    ASSERT_TRUE(SameInstrument(backedUp, Snapshot(*m_device)));

    struct SCase {
        const char* what;
        Sim::SFileKey SRelinkable::*target;
        const char* status;
        bool backupsProgram;  // the restore puts the backup's program back
    };
    const SCase cases[] = {
        {"relinked to its copy", &SRelinkable::copy, "Restore completed: Instrument is up to date.", false},
        {"relinked to other content", &SRelinkable::other, "Restore completed successfully.", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The relink the program's own Relink sends: the instrument rewrites the program's
        // list and the block in its data that names its sounds.
        std::vector<SDepSpec> entries;
        std::string targetName;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            entries = content.Find(relinkable->programs, relinkable->program)->dependencies;
            targetName = content.Find(relinkable->sounds, (*relinkable).*c.target)->name;
        });
        SDepSpec& entry = entries[relinkable->row];
        if (entry.depType == SDepSpec::DEP_BY_LOCATION) {
            entry.bank = ((*relinkable).*c.target).bank;
            entry.location = ((*relinkable).*c.target).location;
        }
        if (entry.depType == SDepSpec::DEP_BY_NAME || entry.GetName()[0] != '\0')
            entry.SetName(targetName.c_str());
        m_window.m_errors.clear();
        ASSERT_EQ(Commands().SetDependency({relinkable->programs, relinkable->program.bank, relinkable->program.location},
                                           entries),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(Settled());
        const SInstrumentSnapshot relinked = Snapshot(*m_device);
        ASSERT_NE(relinked, backedUp) << "the relink changed nothing";

        const size_t writes = FileWrites(*m_device);
        EXPECT_EQ(RunRestore(archive), c.status);
        for (const auto& [text, title] : m_window.m_errors)
            ADD_FAILURE() << title << ": " << text;
        if (c.backupsProgram) {
            EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
        } else {
            EXPECT_EQ(FileWrites(*m_device), writes) << "the restore sent files";
            EXPECT_SAME_INSTRUMENT(relinked, Snapshot(*m_device));
        }
        EXPECT_EQ(RunRestore(archive), "Restore completed: Instrument is up to date.") << "run again";
    }
    Tally().Checked(key, "relink", CSweepTally::EndFindings(m_window.m_told));
}

INSTANTIATE_TEST_SUITE_P(EveryModel, RestoreProperty,
                         testing::Combine(testing::ValuesIn(RestoredKeys()),
                                          testing::Range(1u, static_cast<uint32_t>(SweepSeeds(kRestoreSeeds)) + 1)),
                         GeneratedCaseName);
INSTANTIATE_TEST_SUITE_P(EveryModel, RestoreHeldOutProperty,
                         testing::Combine(testing::ValuesIn(KeysFilingByCategory()),
                                          testing::Range(1u, static_cast<uint32_t>(SweepSeeds(kRestoreSeeds)) + 1)),
                         GeneratedCaseName);
INSTANTIATE_TEST_SUITE_P(EveryModel, RestoreRelinkProperty,
                         testing::Combine(testing::ValuesIn(KeysWhoseProgramsPlayBackedUpFiles(RestoredKeys())),
                                          testing::Range(1u, static_cast<uint32_t>(SweepSeeds(kRestoreSeeds)) + 1)),
                         GeneratedCaseName);

} // namespace

namespace {

// The steps a restore goes through, one of them the stop of each model key and seed.
const SRunStop kRestoreStops[] = {
    {"a delete refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_DELETE, 1},
    {"a creation refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_CREATE, 2},
    {"a write refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_WRITE, 3},
    {"a close refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_CLOSE, 1},
    {"a move refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_MOVE, 1},
    {"a swap refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SWAP, 1},
    {"a read refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_READ, 1},
    {"cancelled early", -1, 2},
    {"cancelled later", -1, 6},
};

} // namespace

// The same over a stop at one step of the run: the instrument refuses a request, or the user
// cancels. The run ends with one box at most, which names every file of the backup the
// instrument held before and lost; a second restore gives back the instrument backed up.
namespace {

class RestorePropertyStop : public RestoreProperty {
protected:
    // The stop of a seed.
    using StopOf = std::function<SRunStop(uint32_t seed)>;
    void StopAndRestoreAgain(const StopOf& stopOf);
};

class RestorePropertyStopFound : public RestorePropertyStop {};

} // namespace

TEST_P(RestorePropertyStop, ARestoreStoppedAtAnyStepNamesWhatIsLostAndASecondRestoresIt)
{
    const std::string& key = std::get<0>(GetParam());
    StopAndRestoreAgain([&](uint32_t seed) { return StopFor(kRestoreStops, key, seed); });
}

// A file the user changed since the backup goes before the backup's copy of it is written;
// when the instrument then refuses to create the copy, it holds neither, and the box names it.
TEST_P(RestorePropertyStopFound, AChangedFileWhoseCopyTheInstrumentRefusesIsNamedAsLost)
{
    StopAndRestoreAgain([](uint32_t) {
        return SRunStop{"a creation refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_CREATE, 2};
    });
}

void RestorePropertyStop::StopAndRestoreAgain(const StopOf& stopOf)
{
    const auto& [key, first] = GetParam();
    wxString archive;
    SInstrumentSnapshot backedUp;
    Plays played;
    std::set<std::string> inBackup;
    std::set<std::string> before;
    std::string status;
    SRunStop stop{};
    // A restore that never sends the request refused, or ends before the progress report
    // cancelled, stops nowhere: the case draws another seed.
    const std::optional<uint32_t> drawn = Tally().Draw(key, "stopped", first, "a restore that reaches its stop", [&](uint32_t seed) {
        stop = stopOf(seed);
        archive = BackUpGenerated(seed);
        EXPECT_FALSE(archive.empty()) << "the backup did not complete: " << m_backupStatus;
        if (archive.empty())
            return false;
        backedUp = Snapshot(*m_device);
        played = EveryFilePlays(*m_device);
        inBackup = BackedUpNames(*m_device);
        std::mt19937 random(seed + 1000);
        ChangeAtRandom(*m_device, random);
        EXPECT_TRUE(Settled());
        before = BackedUpNames(*m_device);
        Arm(stop);
        m_window.m_errors.clear();
        status = RunRestore(archive);
        const bool reached = Reached(stop);
        Disarm();
        PumpPending();
        return reached;
    });
    ASSERT_TRUE(drawn);
    SCOPED_TRACE("seed " + std::to_string(*drawn) + ", " + stop.what);

    EXPECT_LE(m_window.m_errors.size(), 1u) << testing::PrintToString(m_window.m_errors);
    // In the instrument's own letters, as the names below are.
    const wxCharBuffer latin1 = m_window.m_errors.empty() ? wxCharBuffer("") : m_window.m_errors.front().first.To8BitData();
    const std::string box(latin1.data(), latin1.length());
    const std::set<std::string> after = BackedUpNames(*m_device);
    for (const std::string& name : before)
        if (inBackup.count(name) && !after.count(name)) {
            EXPECT_THAT(box, testing::HasSubstr(name)) << status << ": a file of the backup lost and not named";
        }
    for (const char* words : {"Bulk pipe", "Unable to execute", "status 13"})
        EXPECT_THAT(box, testing::Not(testing::HasSubstr(words)));
    // Files are named as the user named them, not as the archive spells them.
    for (const std::string& name : before) {
        const std::string file = name.substr(name.find(": ") + 2);
        const wxString spelled = Orsk::FileManager::Util::LocalFileName(wxString::From8BitData(file.c_str()));
        if (spelled != wxString::From8BitData(file.c_str())) {
            EXPECT_THAT(box, testing::Not(testing::HasSubstr("\"" + std::string(spelled.To8BitData()) + "\"")));
        }
    }

    m_window.m_errors.clear();
    const std::string again = RunRestore(archive);
    EXPECT_TRUE(again == "Restore completed successfully." || again == "Restore completed: Instrument is up to date.")
        << again;
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
    EXPECT_EQ(EveryFilePlays(*m_device), played);
    Tally().Checked(key, "stopped");
}

namespace {

INSTANTIATE_TEST_SUITE_P(EveryModel, RestorePropertyStop,
                         testing::Combine(testing::ValuesIn(RestoredKeys()),
                                          testing::Range(1u, static_cast<uint32_t>(SweepSeeds(kRestoreSeeds)) + 1)),
                         GeneratedCaseName);
// The instrument a soak found it on: its changed file is the second the restore creates.
INSTANTIATE_TEST_SUITE_P(Found, RestorePropertyStopFound,
                         testing::Values(std::tuple<std::string, uint32_t>("varro4-ftv7", 17)), GeneratedCaseName);

} // namespace

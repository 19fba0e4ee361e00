// Content of a generated instrument of a model, bundled or backed up, sent to an instrument
// of an older system of that model, which may number its partitions otherwise or take fewer
// of the sounds. Either every program that arrives plays what it played, sound for sound (or
// nothing, where the sound stayed behind with a word to the user), or the run is refused
// with the reason, the program named where one is to blame, and the instrument keeps what it
// held.
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/zip/izip.h"
#include "orsk/zip/ziparchive.h"
#include "sim/contentdependencies.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/feature/bundleupload.h"
#include "tests/orsk/filemanager/feature/olderpairs.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

namespace Sorvel::Test {
namespace {

using Orsk::FileManager::Feature::CBundle;
using SOlderCase = std::tuple<std::string, std::string, uint32_t, bool>;

CSweepTally& OlderTally() { return CSweepTally::Of("to an older system"); }

// The case's model pair, as the sweep counts it.
std::string PairOf(const SOlderCase& c)
{
    return std::get<0>(c) + " into " + std::get<1>(c);
}

// Which sound a described one is: its partition, name and kind, without its CRC.
std::string NameAndKind(const std::string& sound)
{
    return sound.substr(0, sound.rfind(" crc "));
}

// An empty unit of the older system with the storage of the newer one's. formats: its OS
// reads the sound formats of the newer one's, as a unit updated in all but its file
// transfer does; what it cannot take is otherwise refused before any program is looked at.
Sim::SInstrumentProfile Older(const std::string& target, const Sim::SInstrumentProfile& newer, bool formats)
{
    Sim::SInstrumentProfile older = Sim::GetModelProfile(target);
    if (formats) {
        older.osVersion = newer.osVersion;
        older.osBuild = newer.osBuild;
    }
    for (Sim::SPartitionProfile& partition : older.partitions) {
        partition.content.clear();
        for (const Sim::SPartitionProfile& storage : newer.partitions)
            if (storage.name == partition.name) {
                partition.eraseBlockSize = storage.eraseBlockSize;
                partition.fileOverhead = storage.fileOverhead;
                partition.blockCount = storage.blockCount;
                partition.reservedBlocks = storage.reservedBlocks;
                partition.banks = storage.banks;
                partition.maxNameLength = storage.maxNameLength;
                if (formats)
                    partition.kinds = storage.kinds;
            }
    }
    return older;
}

class OlderSystem : public testing::TestWithParam<SOlderCase>, public CBundleUpload {
protected:
    // Everything the user was told since the prompt had shown so many messages: the errors
    // and every box.
    std::string Told(size_t shown) const
    {
        std::string told;
        for (const auto& [text, title] : m_window.m_errors)
            told += Latin1(title + ": " + text + "\n");
        for (size_t i = shown; i < m_prompt.GetMessages().size(); ++i)
            told += Latin1(m_prompt.GetMessages()[i].text + "\n");
        return told;
    }
    // In the instrument's own letters, as its file names are.
    static std::string Latin1(const wxString& text)
    {
        const wxCharBuffer bytes = text.To8BitData();
        return std::string(bytes.data(), bytes.length());
    }

    // Each program of the instrument now named like one of expected plays what that one
    // played, or nothing where the unit holds no sound of that partition, name and kind and
    // the user was told, or where the run named the program as not reaching it.
    void ExpectPlayAsBefore(const std::multimap<std::string, std::vector<std::string>>& expected,
                            const std::string& told)
    {
        const Places now = WhatPlacesPlay(*m_device);
        std::set<std::string> held;
        for (const auto& [place, file] : now)
            held.insert(NameAndKind(file.self));
        for (const auto& [place, file] : now) {
            const auto [first, last] = expected.equal_range(file.name);
            if (first == last || file.sounds.empty())
                continue;
            // A sound the unit does not hold stayed behind; one it holds that the program does
            // not reach is named with the program.
            const auto excused = [&](const std::string& sound) {
                return held.count(NameAndKind(sound)) ? told.find("\"" + file.name + "\"") != std::string::npos
                                                      : !told.empty();
            };
            const bool same = std::any_of(first, last, [&](const auto& played) {
                if (played.second.size() != file.sounds.size())
                    return false;
                for (size_t i = 0; i < file.sounds.size(); ++i)
                    if (file.sounds[i] != played.second[i] &&
                        !(file.sounds[i] == "nothing" && excused(played.second[i])))
                        return false;
                return true;
            });
            EXPECT_TRUE(same) << place << " \"" << file.name << "\" plays " << testing::PrintToString(file.sounds)
                              << ", before " << testing::PrintToString(first->second) << Story();
        }
    }
};

class BundleToOlderSystem : public OlderSystem {};

TEST_P(BundleToOlderSystem, EveryProgramPlaysWhatItPlayedOrTheRunIsRefusedWithTheReasonAndSendsNothing)
{
    const auto& [source, target, first, formats] = GetParam();
    const std::string feature = formats ? "bundle, the newer formats read" : "bundle";
    SInstrumentSnapshot before;
    size_t shown = 0;
    Orsk::FileManager::ICommand::EResult dropped = Orsk::FileManager::ICommand::RESULT_SUCCESS;
    const auto drop = [&](uint32_t seed) {
        std::mt19937 random(seed);
        // Without the generator's faults, which the sweeps to older systems do not check.
        const Sim::SInstrumentProfile newer = GeneratedProfile(source, seed, SStoreFaults::None());
        if (!MakeBundle(newer, random, "Generated"))
            return false;
        SwitchTo(Older(target, newer, formats));
        m_partition = Partition(m_programs);
        EXPECT_GE(m_partition, 0) << target << " has no partition " << m_programs;
        if (m_partition < 0)
            return false;
        before = Snapshot(*m_device);
        shown = m_prompt.GetMessages().size();
        AnswerYes();
        dropped = TryDrop(0, false);
        EXPECT_TRUE(
            PumpUntil([&] { return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady(); }, 60000));
        if (m_fits)
            return true;
        // No bank has room: the wizard says so, the user can only cancel, and nothing changes.
        EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
        return false;
    };
    const std::optional<uint32_t> seed =
        OlderTally().Draw(PairOf(GetParam()), feature, first, "a program on A to bundle, and room for it on the unit", drop);
    ASSERT_TRUE(seed);
    SCOPED_TRACE("seed " + std::to_string(*seed));
    const std::string status = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    std::string told = Told(shown);
    if (dropped != Orsk::FileManager::ICommand::RESULT_SUCCESS)
        told += Latin1(Commands().GetErrorDetail());
    struct SCounted {
        const SOlderCase& c;
        const std::string& feature;
        const CSessionWindow& window;
        ~SCounted() { OlderTally().Checked(PairOf(c), feature, CSweepTally::EndFindings(window.m_told)); }
    } counted{GetParam(), feature, m_window};

    // Sounds the unit could not take leave their programs playing nothing, which the run says.
    if (status == "Bundle downloaded successfully." ||
        status == "Bundle downloaded, but some sounds could not be placed.") {
        ExpectPlayAsBefore(m_bundled, told);
        return;
    }
    EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
    EXPECT_FALSE(told.empty()) << status << ": nothing arrived, and the user was not told why";
}

class RestoreToOlderSystem : public OlderSystem {};

TEST_P(RestoreToOlderSystem, EveryProgramPlaysWhatItPlayedOrTheRunIsRefusedWithTheReasonAndSendsNothing)
{
    const auto& [source, target, seed, formats] = GetParam();
    const std::string feature = formats ? "restore, the newer formats read" : "restore";
    const Sim::SInstrumentProfile newer = GeneratedProfile(source, seed, SStoreFaults::None());
    Make();
    m_device = Connect(newer);
    m_window.Take();
    Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
    const wxString archive = m_scratch.Path("backups/Generated." + Extension());
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    std::multimap<std::string, std::vector<std::string>> onA;
    for (const auto& [place, file] : WhatPlacesPlay(*m_device))
        onA.emplace(file.name, file.sounds);

    Switch(Older(target, newer, formats));
    m_window.m_errors.clear();
    // The units of one product share the content of their archives, whatever their names end
    // in: a user may rename one for the other.
    if (const wxString own = m_scratch.Path("backups/Generated." + Extension()); own != archive) {
        ASSERT_TRUE(wxCopyFile(archive, own));
    }
    const wxString restored = m_scratch.Path("backups/Generated." + Extension());
    const SInstrumentSnapshot before = Snapshot(*m_device);
    const size_t shown = m_prompt.GetMessages().size();
    AnswerYes();
    const std::string status = RunRestore(restored);
    const std::string told = Told(shown);
    struct SCounted {
        const SOlderCase& c;
        const std::string& feature;
        const CSessionWindow& window;
        ~SCounted() { OlderTally().Checked(PairOf(c), feature, CSweepTally::EndFindings(window.m_told)); }
    } counted{GetParam(), feature, m_window};

    // Sounds of partitions the unit lacks stay behind, which the user was asked about and the
    // end names. A unit of the older protocol does not tell what some programs play: the end
    // says so rather than "successfully".
    if (status == "Restore completed successfully." ||
        status == "Restore completed, but some files of the backup were not restored." ||
        status == "Restore completed, but part of what it left could not be checked.") {
        ExpectPlayAsBefore(onA, told);
        return;
    }
    EXPECT_NE(status, "Restore completed: Instrument is up to date.") << "the instrument is another one";
    EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
    EXPECT_FALSE(told.empty()) << status << ": nothing arrived, and the user was not told why";
}

// A backup of a second Brallo restored onto one of the older protocol, which lacks the pedal
// partition and numbers the ones after it one less, its OS reading the newer sound formats:
// a program there would play another file, or nothing, so the restore is refused with the
// program's name and the reason, and the unit keeps what it held.
TEST_F(RestoreToOlderSystem, AProgramThatCannotPlayTheSameSoundsThereIsRefusedAndNothingChanges)
{
    using Tavik::Protocol::FileTransfer::SDepSpec;
    constexpr int32_t kFamilyPedal = 3;
    constexpr int32_t kFamilySamples = 5;
    struct SCase {
        const char* what;
        bool byPlace;
        int32_t partition;
        const char* sounds;  // the partition of the sound played
        const char* reason;
    };
    Make();
    Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
    const SCase cases[] = {
        {"a pedal sound, whose partition the unit lacks", false, kFamilyPedal, "Piano Pedal", "\"Piano Pedal\""},
        // The unit's protocol takes entries by name only: renumbered, the place would be lost.
        {"a sample by its place", true, kFamilySamples, "Samp Lib", "places"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sim::SInstrumentProfile newer = GeneratedProfile("brallo2", 1, SStoreFaults::None());
        const auto partition = [&](const std::string& name) {
            return std::find_if(newer.partitions.begin(), newer.partitions.end(),
                                [&](const Sim::SPartitionProfile& p) { return p.name == name; });
        };
        ASSERT_FALSE(partition(c.sounds)->content.empty());
        const Sim::SPlacedFile& sound = partition(c.sounds)->content.front();
        Sim::SPlacedFile& player = partition("Program")->content.front();
        SDepSpec entry(c.partition, sound.key.bank, sound.key.location);
        if (!c.byPlace) {
            entry = SDepSpec();
            entry.status = SDepSpec::STATUS_PRESENT;
            entry.partition = c.partition;
            entry.SetName(sound.file.name.c_str());
        }
        player.file.dependencies = {entry};
        ASSERT_TRUE(Sim::ReplaceDependenciesInData(player.file.data, player.file.dependencies));
        player.file.size = static_cast<uint32_t>(player.file.data.size());
        const std::string program = player.file.name;

        if (m_device)
            Switch(newer);
        else
            m_device = Connect(newer);
        m_window.Take();
        const wxString archive =
            m_scratch.Path(std::string("backups/") + (c.byPlace ? "ByPlace." : "ByName.") + Extension());
        ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
        Switch(Older("brallo2-ftv6", newer, true));
        m_window.m_errors.clear();
        const wxString restored =
            wxFileName(archive).GetPathWithSep() + wxFileName(archive).GetName() + "." + Extension();
        if (restored != archive) {
            ASSERT_TRUE(wxCopyFile(archive, restored));
        }
        const SInstrumentSnapshot before = Snapshot(*m_device);
        const size_t shown = m_prompt.GetMessages().size();
        AnswerYes();
        EXPECT_NE(RunRestore(restored), "Restore completed successfully.");
        const std::string told = Told(shown);
        EXPECT_NE(told.find("\"" + program + "\""), std::string::npos) << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
    }
}

// Lets an archive's work run to its end.
class CZipRuns : public Orsk::Zip::IZip {
public:
    Orsk::Progress::EProgressAnswer OnProgress(double) override { return Orsk::Progress::PROGRESS_CONTINUE; }
};

// The archive with a file added below its root, as a backup of a unit whose backups hold a
// partition the program's own leave out.
void AddToArchive(const wxString& archive, const wxString& scratch, const wxString& relative, const std::string& bytes)
{
    CZipRuns runs;
    ASSERT_EQ(Orsk::Zip::CZipArchive(archive, &runs).Extract(scratch), Orsk::Zip::CZipArchive::Result_Done);
    const wxFileName added(scratch + wxFileName::GetPathSeparator() + relative);
    ASSERT_TRUE(wxFileName::Mkdir(added.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxFile file(added.GetFullPath(), wxFile::write);
    ASSERT_TRUE(file.IsOpened()) << added.GetFullPath();
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
    file.Close();
    wxArrayString files;
    wxDir::GetAllFiles(scratch, &files);
    ASSERT_EQ(Orsk::Zip::CZipArchive(archive, &runs).Create(files, scratch), Orsk::Zip::CZipArchive::Result_Done);
}

// A backup of a second Brallo that holds pedal sounds no program plays, restored as it was
// made (under the extension its unit gives backups) onto a unit of the older protocol, which
// has no pedal partition: before anything is written the user reads which sounds of which
// partition cannot go back; No leaves the unit as it was, Yes restores the rest and the end
// names those sounds again as not restored. A restore with nobody to ask (no prompt) is
// refused with those sounds named, leaving the unit as it was, rather than called cancelled.
TEST_F(RestoreToOlderSystem, FilesOfAPartitionTheUnitLacksAreNamedAndTheUserChoosesWhetherTheRestGoesBack)
{
    using Orsk::Prompt::SMessage;
    struct SCase {
        const char* what;
        Orsk::Prompt::EAnswer answer;
        const char* status;
        bool restored;
        bool asked;  // false: the restore runs without a prompt
    };
    const SCase cases[] = {
        {"No", Orsk::Prompt::ANSWER_NO, "Restore not completed: Cancelled", false, true},
        {"Yes", Orsk::Prompt::ANSWER_YES, "Restore completed, but some files of the backup were not restored.", true,
         true},
        {"nobody to ask", Orsk::Prompt::ANSWER_NO, "Restore failed: Files of the backup have no place on this instrument",
         false, false},
    };
    Make();
    Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
    Sim::SInstrumentProfile newer = GeneratedProfile("brallo2", 1, SStoreFaults::None());
    // No program plays a sound: what reaches the unit is the files alone.
    for (Sim::SPartitionProfile& partition : newer.partitions)
        for (Sim::SPlacedFile& placed : partition.content)
            if (!placed.file.dependencies.empty()) {
                placed.file.dependencies.clear();
                ASSERT_TRUE(Sim::ReplaceDependenciesInData(placed.file.data, placed.file.dependencies));
                placed.file.size = static_cast<uint32_t>(placed.file.data.size());
            }
    const auto content = [&](const std::string& name) -> const std::vector<Sim::SPlacedFile>& {
        return std::find_if(newer.partitions.begin(), newer.partitions.end(),
                            [&](const Sim::SPartitionProfile& p) { return p.name == name; })
            ->content;
    };
    ASSERT_FALSE(content("Piano Pedal").empty());
    ASSERT_FALSE(content("Program").empty());
    const std::string pedal = "Piano Pedal: " + content("Piano Pedal").front().file.name;
    const std::string program = content("Program").front().file.name;
    m_device = Connect(newer);
    m_window.Take();
    const wxString archive = m_scratch.Path("backups/Pedal." + Extension());
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    const Sim::SPlacedFile& sound = content("Piano Pedal").front();
    AddToArchive(archive, m_scratch.Path("unpacked"), wxString::From8BitData(("Piano Pedal/" + sound.file.name + ".updl").c_str()),
                 std::string(sound.file.data.begin(), sound.file.data.end()));

    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asked) {
            Switch(Older("brallo2-ftv6", newer, true));
        } else {
            // A session of its own, whose features are made without a prompt.
            m_manager.reset();
            UsePrompt(nullptr);
            Make();
            m_device = Connect(Older("brallo2-ftv6", newer, true));
            m_window.Take();
        }
        ASSERT_NE(Extension(), wxFileName(archive).GetExt()) << "the units name their backups alike";
        m_window.m_errors.clear();
        const SInstrumentSnapshot before = Snapshot(*m_device);
        const size_t shown = m_prompt.GetMessages().size();
        m_prompt.m_onMessage = [&](const SMessage& message) {
            m_prompt.ExpectMessage(message.caption,
                                   message.buttons == Orsk::Prompt::BUTTONS_YES_NO ? c.answer : Orsk::Prompt::ANSWER_OK);
        };
        if (!c.asked) {
            EXPECT_EQ(m_manager->GetFeatureHandler().RestoreFile(archive),
                      Orsk::FileManager::Feature::CBackup::BACKUP_STARTED);
            ASSERT_TRUE(AwaitIdle());
            EXPECT_EQ(m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField], c.status);
            EXPECT_EQ(m_prompt.GetMessages().size(), shown);
            ASSERT_EQ(m_window.m_errors.size(), 1u) << Told(shown);
            EXPECT_EQ(m_window.m_errors.front().second, "Restore Failed");
            const std::string reason = Latin1(m_window.m_errors.front().first);
            EXPECT_NE(reason.find(pedal), std::string::npos) << reason;
            EXPECT_NE(reason.find("Nothing was changed"), std::string::npos) << reason;
            EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
            continue;
        }
        EXPECT_EQ(RunRestore(archive), c.status);
        ASSERT_GT(m_prompt.GetMessages().size(), shown) << "nothing was asked";
        const SMessage& question = m_prompt.GetMessages()[shown];
        EXPECT_EQ(question.buttons, Orsk::Prompt::BUTTONS_YES_NO);
        EXPECT_TRUE(question.noDefault) << "Enter would restore without the pedal sounds";
        EXPECT_NE(Latin1(question.text).find(pedal), std::string::npos) << Latin1(question.text);
        if (!c.restored) {
            EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
            EXPECT_EQ(m_prompt.GetMessages().size(), shown + 1) << Told(shown);
            continue;
        }
        EXPECT_GE(Where("Program", program).bank, 0) << program << " was not restored";
        const std::string end = Latin1(m_prompt.GetMessages().back().text);
        EXPECT_NE(end.find("not restored"), std::string::npos) << end;
        EXPECT_NE(end.find(pedal), std::string::npos) << end;
    }
}

std::vector<SOlderCase> OlderCases()
{
    std::vector<SOlderCase> cases;
    for (const auto& [source, target] : OlderSystemPairs())
        for (uint32_t seed = 1; seed <= 3; ++seed)
            for (const bool formats : {false, true})
                cases.emplace_back(source, target, seed, formats);
    return cases;
}

std::string OlderCaseName(const testing::TestParamInfo<SOlderCase>& info)
{
    std::string target = std::get<1>(info.param);
    std::replace(target.begin(), target.end(), '-', '_');
    return ModelTestName(std::get<0>(info.param), "To_" + target + (std::get<3>(info.param) ? "_newer_formats" : "") +
                                                       "_seed" + std::to_string(std::get<2>(info.param)));
}

// The cases of models that make bundles.
std::vector<SOlderCase> OlderBundleCases()
{
    std::vector<SOlderCase> cases = OlderCases();
    std::vector<std::string> sources;
    for (const SOlderCase& c : cases)
        sources.push_back(std::get<0>(c));
    const std::vector<std::string> making = KeysMakingBundles(sources);
    std::erase_if(cases, [&](const SOlderCase& c) {
        return std::find(making.begin(), making.end(), std::get<0>(c)) == making.end();
    });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(OlderOS, BundleToOlderSystem, testing::ValuesIn(OlderBundleCases()), OlderCaseName);
INSTANTIATE_TEST_SUITE_P(OlderOS, RestoreToOlderSystem, testing::ValuesIn(OlderCases()), OlderCaseName);

} // namespace
} // namespace Sorvel::Test

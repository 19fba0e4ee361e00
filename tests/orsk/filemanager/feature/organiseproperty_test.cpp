// Organising generated instruments of every model through the session's file commands: a
// sound (one a program plays where there is one) is moved, swapped there and back, copied,
// renamed or deleted. Afterwards every program plays what it played, wherever its sound now
// lies, or nothing where the user deleted it; every other file is where it was with its
// name, kind, version and bytes; a refusal says so and changes nothing.
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "sim/contentdependencies.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/storegenerator.h"

using namespace Sorvel::Test;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

enum EOrganise { ORGANISE_MOVE, ORGANISE_SWAP, ORGANISE_COPY, ORGANISE_RENAME, ORGANISE_DELETE };

struct SOrganiseCase {
    const char* name;
    EOrganise operation;
    int32_t request;  // the request the operation sends the instrument
};

constexpr SOrganiseCase kOrganiseCases[] = {
    {"Move", ORGANISE_MOVE, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_MOVE},
    {"Swap", ORGANISE_SWAP, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SWAP},
    {"Copy", ORGANISE_COPY, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_COPY},
    {"Rename", ORGANISE_RENAME, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_RENAME},
    {"Delete", ORGANISE_DELETE, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_DELETE},
};

// Seeds per case and model: case i runs on seeds i + 1, i + 1 + std::size(kOrganiseCases), ...
constexpr size_t kOrganiseSeeds = 2;

using PlacesPlayed = std::map<std::string, SPlayedFile>;

// Every file by its place with what it is: name, kind and the CRC of its own bytes (as
// WhatPlacesPlay describes it), its version and its size before the block that names its
// sounds, which a relink rewrites.
std::map<std::string, std::string> Held(Sim::CVirtualUSBDevice& device)
{
    std::map<std::string, std::string> held;
    const PlacesPlayed places = WhatPlacesPlay(device);
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
            for (const auto& [key, file] : content.Files(partition)) {
                const std::string place = content.Layout(partition).name + "/" + std::to_string(key.bank) + "/" +
                                          std::to_string(key.location);
                held[place] = places.at(place).self + " v" + std::to_string(file.fileVersion) + " " +
                              std::to_string(Sim::SizeBeforeDependencies(file.data)) + " bytes" +
                              (file.IsComplete() ? "" : " incomplete");
            }
    });
    return held;
}

// The differences between two maps by place, each line "- " what is lacking, "+ " what is
// beyond: empty when they agree.
template <class Map>
std::string Unlike(const Map& expected, const Map& actual)
{
    std::string text;
    for (const auto& [place, what] : expected) {
        const auto found = actual.find(place);
        if (found == actual.end() || !(found->second == what))
            text += "- " + place + ": " + testing::PrintToString(what) + "\n";
    }
    for (const auto& [place, what] : actual) {
        const auto found = expected.find(place);
        if (found == expected.end() || !(found->second == what))
            text += "+ " + place + ": " + testing::PrintToString(what) + "\n";
    }
    return text;
}

// The map with the entries of two places exchanged (a place without a file has none).
template <class Map>
void Exchange(Map& map, const std::string& first, const std::string& second)
{
    auto a = map.extract(first);
    auto b = map.extract(second);
    if (!a.empty()) {
        a.key() = second;
        map.insert(std::move(a));
    }
    if (!b.empty()) {
        b.key() = first;
        map.insert(std::move(b));
    }
}

// Every sound a program plays that was described as from is described as to.
void Redescribe(PlacesPlayed& places, const std::string& from, const std::string& to)
{
    for (auto& [place, file] : places)
        std::replace(file.sounds.begin(), file.sounds.end(), from, to);
}

// What the instrument holds and what its programs play after an operation that succeeded.
struct SOrganised {
    std::map<std::string, std::string> held;
    PlacesPlayed plays;
};

struct SRun {
    ICommand::EResult result;
    std::optional<SFileLocation> other;
    SOrganised expected;
    std::string skip;
};

class OrganiseProperty : public testing::TestWithParam<std::tuple<std::string, size_t>>, public CBackupSession {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    const SOrganiseCase& Case() const { return kOrganiseCases[std::get<1>(GetParam()) % std::size(kOrganiseCases)]; }
    uint32_t Seed() const { return static_cast<uint32_t>(1 + std::get<1>(GetParam())); }

    void ConnectGenerated()
    {
        Make();
        m_device = Connect(GeneratedProfile(std::get<0>(GetParam()), Seed()));
        ASSERT_TRUE(m_window.Has("SessionReady 0"));
        m_window.Take();
        ASSERT_TRUE(Settled());
    }

    // Waits until the session has carried out what it was asked and read what changed.
    bool Settled()
    {
        return PumpUntil([&] {
            return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE &&
                   m_manager->GetFileManager() && m_manager->GetFileManager()->IsIdle() && Commands().IsReady();
        });
    }

    // The session's picture of the instrument is the instrument's.
    testing::AssertionResult SessionAgrees()
    {
        PumpPending();
        const std::vector<std::string> differences = Differences(*m_device);
        if (differences.empty())
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << testing::PrintToString(differences);
    }

    // Whether the session reads the lists of the partition's files.
    bool ListsRead(const std::string& partition) const
    {
        for (int index = 0; index < Commands().GetPartitionCount(); ++index)
            if (const Orsk::FileManager::CPartition* live = Commands().GetPartition(index);
                live && live->GetName().ToStdString() == partition)
                return live->GetInfo().HasFlag(Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES);
        return false;
    }

    std::string PlaceOf(const SFileLocation& location) const
    {
        return Commands().GetPartition(location.partition)->GetName().ToStdString() + "/" +
               std::to_string(location.bank) + "/" + std::to_string(location.location);
    }

    const Orsk::Product::SPartition& Model(int partition) const
    {
        return Orsk::Product::GetProduct()->GetPartition(Commands().GetPartition(partition)->GetName());
    }

    // The file to organise: a sound a program plays where there is one, else any file.
    std::optional<SFileLocation> Choose(std::mt19937& random, const PlacesPlayed& before)
    {
        std::set<std::string> played;
        for (const auto& [place, file] : before)
            played.insert(file.sounds.begin(), file.sounds.end());
        std::vector<SFileLocation> files;
        std::vector<SFileLocation> sounds;
        for (int partition = 0; partition < Commands().GetPartitionCount(); ++partition) {
            const Orsk::FileManager::CPartition* live = Commands().GetPartition(partition);
            if (!live)
                continue;
            for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
                const SFileLocation where = it->second->GetFileLocation();
                const auto found = before.find(PlaceOf(where));
                if (found == before.end())
                    continue;
                files.push_back(where);
                if (played.count(found->second.self))
                    sounds.push_back(where);
            }
        }
        const std::vector<SFileLocation>& pool = sounds.empty() ? files : sounds;
        if (pool.empty())
            return std::nullopt;
        return pool[random() % pool.size()];
    }

    // A free place of the bank for the file at the location; none when the bank has no room.
    std::optional<SFileLocation> FreeIn(const SFileLocation& file, int32_t bank)
    {
        std::optional<SFileLocation> free;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            const Sim::SStoredFile* stored = content.Find(file.partition, {file.bank, file.location});
            if (const auto key = content.FirstFree(file.partition, bank, stored ? stored->locationCount : 1))
                free = SFileLocation(file.partition, key->bank, key->location);
        });
        return free;
    }

    // A free place for the file in a bank chosen at random when anyBank, else in its own bank;
    // none when that bank has no room.
    std::optional<SFileLocation> FreeFor(std::mt19937& random, const SFileLocation& file, bool anyBank)
    {
        const auto banks = static_cast<int32_t>(Commands().GetPartition(file.partition)->GetInfo().RealBankCount());
        return FreeIn(file, anyBank ? static_cast<int32_t>(random() % banks) : file.bank);
    }

    // Another file of the bank of as many locations, or a free place; none when the bank has
    // neither.
    std::optional<SFileLocation> SwapPartner(std::mt19937& random, const SFileLocation& file)
    {
        std::vector<SFileLocation> partners;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            const uint32_t count = content.Find(file.partition, {file.bank, file.location})->locationCount;
            for (const auto& [key, other] : content.Files(file.partition))
                if (key.bank == file.bank && key.location != file.location && other.locationCount == count)
                    partners.emplace_back(file.partition, key.bank, key.location);
        });
        if (const auto free = FreeIn(file, file.bank))
            partners.push_back(*free);
        if (partners.empty())
            return std::nullopt;
        return partners[random() % partners.size()];
    }

    // A new name for the file: letters the instrument's names may hold, as long as the
    // partition takes.
    std::string NewName(const SFileLocation& file)
    {
        std::string name = "Ren\xE9 #_/%";
        std::string old;
        size_t longest = 0;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            old = content.Find(file.partition, {file.bank, file.location})->name;
            longest = content.Layout(file.partition).maxNameLength;
        });
        const size_t limit = std::min<size_t>(longest ? longest : 24, Model(file.partition).GetNameLimit());
        name += " " + old;
        name.resize(std::min(name.size(), limit), ' ');
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        return name;
    }

    // Organises the file as the case says (a move or copy to a bank chosen at random when anyBank,
    // else within its bank): the command's answer, the other place, and what the instrument
    // holds and plays once it succeeded. A skip reason where the instrument has no place for it.
    SRun Organise(std::mt19937& random, const SFileLocation& file, const PlacesPlayed& before, bool anyBank)
    {
        const std::string place = PlaceOf(file);
        SRun run{ICommand::RESULT_SUCCESS, std::nullopt, {Held(*m_device), before}, {}};
        SOrganised& expected = run.expected;
        switch (Case().operation) {
        case ORGANISE_MOVE: {
            run.other = FreeFor(random, file, anyBank);
            if (!run.other)
                return {ICommand::RESULT_SUCCESS, std::nullopt, {}, "no room in the bank chosen"};
            run.result = Commands().Move({file}, {*run.other});
            Exchange(expected.held, place, PlaceOf(*run.other));
            Exchange(expected.plays, place, PlaceOf(*run.other));
            break;
        }
        case ORGANISE_SWAP:
            run.other = SwapPartner(random, file);
            if (!run.other)
                return {ICommand::RESULT_SUCCESS, std::nullopt, {}, "nothing to swap with in the bank"};
            run.result = Commands().Swap({file}, {*run.other});
            Exchange(expected.held, place, PlaceOf(*run.other));
            Exchange(expected.plays, place, PlaceOf(*run.other));
            break;
        case ORGANISE_COPY: {
            run.other = FreeFor(random, file, anyBank);
            if (!run.other)
                return {ICommand::RESULT_SUCCESS, std::nullopt, {}, "no room in the bank"};
            run.result = Commands().Copy({file}, {*run.other});
            expected.held[PlaceOf(*run.other)] = expected.held.at(place);
            expected.plays[PlaceOf(*run.other)] = before.at(place);
            break;
        }
        case ORGANISE_RENAME: Rename(file, run); break;
        case ORGANISE_DELETE:
            run.result = Commands().Delete({file});
            expected.held.erase(place);
            expected.plays.erase(place);
            Redescribe(expected.plays, before.at(place).self, "nothing");
            break;
        }
        return run;
    }

    void Rename(const SFileLocation& file, SRun& run)
    {
        const std::string place = PlaceOf(file);
        const std::string name = NewName(file);
        wxArrayString names;
        names.Add(wxString::From8BitData(name.c_str()));
        run.result = Commands().SetFileProps(ICommand::PROPS_RENAME, {file}, names, {});
        SPlayedFile& renamed = run.expected.plays.at(place);
        const std::string self = renamed.self;
        const std::string oldName = "\"" + renamed.name + "\"";
        renamed.name = name;
        renamed.self.replace(renamed.self.find(oldName), oldName.size(), "\"" + name + "\"");
        // A program whose list the instrument does not tell is not known to play the sound:
        // it names the old name still, and finds nothing.
        for (auto& [where, played] : run.expected.plays)
            std::replace(played.sounds.begin(), played.sounds.end(), self,
                         ListsRead(where.substr(0, where.find('/'))) ? renamed.self : std::string("nothing"));
        std::string& held = run.expected.held.at(place);
        held.replace(held.find(oldName), oldName.size(), "\"" + name + "\"");
    }

    // Every box the run showed, error boxes and messages alike, from those counts on.
    std::vector<std::string> Boxes(size_t errors, size_t messages) const
    {
        std::vector<std::string> boxes;
        for (size_t e = errors; e < m_window.m_errors.size(); ++e) {
            const wxCharBuffer text = m_window.m_errors[e].first.To8BitData();
            boxes.emplace_back(text.data(), text.length());
        }
        for (size_t m = messages; m < m_prompt.GetMessages().size(); ++m) {
            const wxCharBuffer text = m_prompt.GetMessages()[m].text.To8BitData();
            boxes.emplace_back(text.data(), text.length());
        }
        return boxes;
    }
};

TEST_P(OrganiseProperty, EveryProgramPlaysWhatItPlayedAndNothingElseChanges)
{
    const SOrganiseCase& c = Case();
    std::mt19937 random(Seed());
    ConnectGenerated();
    const SInstrumentSnapshot snapshot = Snapshot(*m_device);
    const PlacesPlayed before = WhatPlacesPlay(*m_device);
    const std::optional<SFileLocation> file = Choose(random, before);
    if (!file)
        GTEST_SKIP() << "the instrument holds no file";
    SCOPED_TRACE(std::string(c.name) + " " + PlaceOf(*file) + " \"" + before.at(PlaceOf(*file)).name + "\"");
    const SRun run = Organise(random, *file, before, true);
    if (!run.skip.empty())
        GTEST_SKIP() << run.skip;
    SCOPED_TRACE(run.other ? "with " + PlaceOf(*run.other) : std::string());
    const ICommand::EResult result = run.result;
    const std::optional<SFileLocation>& other = run.other;
    const SOrganised& expected = run.expected;
    const std::string detail = Commands().GetErrorDetail().utf8_string();
    const size_t errors = m_window.m_errors.size();
    const size_t messages = m_prompt.GetMessages().size();
    ASSERT_TRUE(Settled());
    PumpPending();
    const std::vector<std::string> boxes = Boxes(errors, messages);

    // A file of a partition that files by category may not leave its bank, whether moved or
    // copied; every other organising is taken.
    const bool awayFromItsBank = Model(file->partition).GetFlags().categoryBanks && !Orsk::Product::IsGenericMode() &&
                                 c.operation != ORGANISE_SWAP && other && other->bank != file->bank;
    EXPECT_EQ(result == ICommand::RESULT_NOT_ALLOWED, awayFromItsBank) << detail;
    if (result == ICommand::RESULT_NOT_ALLOWED) {
        EXPECT_THAT(detail, testing::HasSubstr("is not allowed to be moved"));
        EXPECT_SAME_INSTRUMENT(snapshot, Snapshot(*m_device));
        return;
    }
    ASSERT_EQ(result, ICommand::RESULT_SUCCESS) << detail;
    if (!boxes.empty()) {
        // The instrument refused (a full partition, a name it does not take): one box says so,
        // and nothing changed.
        EXPECT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_SAME_INSTRUMENT(snapshot, Snapshot(*m_device));
        EXPECT_TRUE(SessionAgrees());
        return;
    }
    EXPECT_EQ(Unlike(expected.held, Held(*m_device)), "");
    EXPECT_EQ(Unlike(expected.plays, WhatPlacesPlay(*m_device)), "");
    EXPECT_TRUE(SessionAgrees());

    if (c.operation == ORGANISE_RENAME) {
        // The same name again changes nothing, and no program's list.
        SCOPED_TRACE("renamed again");
        const SInstrumentSnapshot renamed = Snapshot(*m_device);
        wxArrayString names;
        names.Add(wxString::From8BitData(expected.plays.at(PlaceOf(*file)).name.c_str()));
        ASSERT_EQ(Commands().SetFileProps(ICommand::PROPS_RENAME, {*file}, names, {}), ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(Settled());
        PumpPending();
        EXPECT_EQ(Boxes(errors, messages), std::vector<std::string>());
        EXPECT_SAME_INSTRUMENT(renamed, Snapshot(*m_device));
        EXPECT_TRUE(SessionAgrees());
    }
    if (c.operation == ORGANISE_SWAP) {
        // Swapped back, the instrument is the one it was, every program's list included.
        SCOPED_TRACE("swapped back");
        ASSERT_EQ(Commands().Swap({*file}, {*other}), ICommand::RESULT_SUCCESS) << Commands().GetErrorDetail();
        ASSERT_TRUE(Settled());
        PumpPending();
        EXPECT_EQ(Boxes(errors, messages), std::vector<std::string>());
        EXPECT_SAME_INSTRUMENT(snapshot, Snapshot(*m_device));
        EXPECT_TRUE(SessionAgrees());
    }
}

// The same, with the instrument refusing the operation's request: one box says that it
// failed, nothing says it succeeded, and the instrument holds what it held.
TEST_P(OrganiseProperty, ARefusedOperationSaysSoAndChangesNothing)
{
    const SOrganiseCase& c = Case();
    std::mt19937 random(Seed() + 500);
    ConnectGenerated();
    const SInstrumentSnapshot snapshot = Snapshot(*m_device);
    const PlacesPlayed before = WhatPlacesPlay(*m_device);
    const std::optional<SFileLocation> file = Choose(random, before);
    if (!file)
        GTEST_SKIP() << "the instrument holds no file";
    const std::string place = PlaceOf(*file);
    SCOPED_TRACE(std::string(c.name) + " " + place + " \"" + before.at(place).name + "\"");
    m_device->Access(
        [&](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->AnswerStatus(c.request, 13); });
    const size_t errors = m_window.m_errors.size();
    const size_t messages = m_prompt.GetMessages().size();
    const SRun run = Organise(random, *file, before, false);
    if (!run.skip.empty())
        GTEST_SKIP() << run.skip;
    const ICommand::EResult result = run.result;
    ASSERT_EQ(result, ICommand::RESULT_SUCCESS) << Commands().GetErrorDetail();
    ASSERT_TRUE(Settled());
    PumpPending();
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->ForgetStatuses(); });
    const std::vector<std::string> boxes = Boxes(errors, messages);
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    for (const char* words : {"Unable to execute", "successfully", "status 13"})
        EXPECT_THAT(boxes.front(), testing::Not(testing::HasSubstr(words)));
    const std::string activity = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    EXPECT_THAT(activity, testing::Not(testing::HasSubstr("successfully")));
    EXPECT_SAME_INSTRUMENT(snapshot, Snapshot(*m_device));
    EXPECT_TRUE(SessionAgrees());
}

// A move, swap or rename stopped while the programs' lists follow the sound, at the first or
// the second of them: the instrument refuses it (the first seed of a case), or the cable is
// pulled as it goes out (the second). The sound is where, or as, the user asked; one box names
// each program that no longer plays what it played, and nothing says it succeeded.
TEST_P(OrganiseProperty, AStopWhileTheProgramsFollowNamesEachProgramLeftBehind)
{
    const SOrganiseCase& c = Case();
    if (c.operation != ORGANISE_MOVE && c.operation != ORGANISE_SWAP && c.operation != ORGANISE_RENAME)
        GTEST_SKIP() << "no program follows a copy or a delete";
    const bool unplug = Seed() > std::size(kOrganiseCases);
    std::mt19937 random(Seed() + 900);
    ConnectGenerated();
    const PlacesPlayed before = WhatPlacesPlay(*m_device);
    const std::optional<SFileLocation> file = Choose(random, before);
    if (!file)
        GTEST_SKIP() << "the instrument holds no file";
    SCOPED_TRACE(std::string(c.name) + " " + PlaceOf(*file) + " \"" + before.at(PlaceOf(*file)).name + "\"" +
                 (unplug ? ", unplugged" : ", refused"));
    const int nth = 1 + static_cast<int>(Seed() % 2);
    constexpr int32_t kFileTransferSlot = 12;
    using Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SET_DEPENDENCY;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        if (unplug)
            instrument.UnplugAtFrame(kFileTransferSlot, CODE_REQ_FILE_SET_DEPENDENCY, nth);
        else
            instrument.FileServer()->AnswerStatus(CODE_REQ_FILE_SET_DEPENDENCY, 13, nth);
    });
    const size_t errors = m_window.m_errors.size();
    const size_t messages = m_prompt.GetMessages().size();
    const SRun run = Organise(random, *file, before, false);
    if (!run.skip.empty())
        GTEST_SKIP() << run.skip;
    ASSERT_EQ(run.result, ICommand::RESULT_SUCCESS) << Commands().GetErrorDetail();
    ASSERT_TRUE(PumpUntil([&] { return m_device->IsPlugged() ? Settled() : m_window.Has("Disconnected"); }));
    PumpPending();
    const bool unplugged = !m_device->IsPlugged();
    if (!unplugged)
        m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->ForgetStatuses(); });
    const std::vector<std::string> boxes = Boxes(errors, messages);
    // The lost link is told first; the session's own report that it could not read the
    // instrument again may follow it.
    if (!unplugged)
        EXPECT_LE(boxes.size(), 1u) << testing::PrintToString(boxes);
    const std::string box = boxes.empty() ? std::string() : boxes.front();
    EXPECT_EQ(Unlike(run.expected.held, Held(*m_device)), "");
    const PlacesPlayed after = WhatPlacesPlay(*m_device);
    for (const auto& [place, played] : run.expected.plays) {
        const auto now = after.find(place);
        if (now != after.end() && now->second.sounds != played.sounds)
            EXPECT_THAT(box, testing::HasSubstr("\"" + played.name + "\"")) << place << " left behind without a word";
    }
    for (const char* words : {"Unable to execute", "successfully", "status 13"})
        EXPECT_THAT(box, testing::Not(testing::HasSubstr(words)));
    EXPECT_THAT(m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string(),
                testing::Not(testing::HasSubstr("successfully")));
    if (!unplugged)
        EXPECT_TRUE(SessionAgrees());
}

// Each model key and each case on its seeds in a test of its own.
INSTANTIATE_TEST_SUITE_P(EveryModel, OrganiseProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()),
                                          testing::Range<size_t>(0, std::size(kOrganiseCases) * kOrganiseSeeds)),
                         [](const testing::TestParamInfo<std::tuple<std::string, size_t>>& info) {
                             const size_t index = std::get<1>(info.param);
                             const std::string name = kOrganiseCases[index % std::size(kOrganiseCases)].name;
                             return ModelTestName(std::get<0>(info.param), name + "_seed" + std::to_string(1 + index));
                         });

} // namespace

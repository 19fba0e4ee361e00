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

// Both maps with the entries of two places exchanged (a place without a file has none).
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
            return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && m_manager->GetFileManager() &&
                   m_manager->GetFileManager()->IsIdle() && Commands().IsReady();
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

// What the instrument holds and what its programs play after an operation that succeeded.
struct SOrganised {
    std::map<std::string, std::string> held;
    PlacesPlayed plays;
};

TEST_P(OrganiseProperty, EveryProgramPlaysWhatItPlayedAndNothingElseChanges)
{
    const SOrganiseCase& c = Case();
    std::mt19937 random(Seed());
    ConnectGenerated();
    const SInstrumentSnapshot snapshot = Snapshot(*m_device);
    const PlacesPlayed before = WhatPlacesPlay(*m_device);
    const std::map<std::string, std::string> heldBefore = Held(*m_device);
    const std::optional<SFileLocation> file = Choose(random, before);
    if (!file)
        GTEST_SKIP() << "the instrument holds no file";
    const std::string place = PlaceOf(*file);
    SCOPED_TRACE(std::string(c.name) + " " + place + " \"" + before.at(place).name + "\"");

    SOrganised expected{heldBefore, before};
    ICommand::EResult result = ICommand::RESULT_SUCCESS;
    std::optional<SFileLocation> other;
    switch (c.operation) {
    case ORGANISE_MOVE: {
        const auto banks = static_cast<int32_t>(Commands().GetPartition(file->partition)->GetInfo().RealBankCount());
        other = FreeIn(*file, static_cast<int32_t>(random() % banks));
        if (!other)
            GTEST_SKIP() << "no room in the bank chosen";
        SCOPED_TRACE("to " + PlaceOf(*other));
        result = Commands().Move({*file}, {*other});
        Exchange(expected.held, place, PlaceOf(*other));
        Exchange(expected.plays, place, PlaceOf(*other));
        break;
    }
    case ORGANISE_SWAP:
        other = SwapPartner(random, *file);
        if (!other)
            GTEST_SKIP() << "nothing to swap with in the bank";
        result = Commands().Swap({*file}, {*other});
        Exchange(expected.held, place, PlaceOf(*other));
        Exchange(expected.plays, place, PlaceOf(*other));
        break;
    case ORGANISE_COPY:
        other = FreeIn(*file, file->bank);
        if (!other)
            GTEST_SKIP() << "no room in the bank";
        result = Commands().Copy({*file}, {*other});
        expected.held[PlaceOf(*other)] = heldBefore.at(place);
        expected.plays[PlaceOf(*other)] = before.at(place);
        break;
    case ORGANISE_RENAME: {
        const std::string name = NewName(*file);
        wxArrayString names;
        names.Add(wxString::From8BitData(name.c_str()));
        result = Commands().SetFileProps(ICommand::PROPS_RENAME, {*file}, names, {});
        const std::string self = before.at(place).self;
        const std::string oldName = "\"" + before.at(place).name + "\"";
        std::string renamed = self;
        renamed.replace(renamed.find(oldName), oldName.size(), "\"" + name + "\"");
        expected.plays[place].name = name;
        expected.plays[place].self = renamed;
        // A program whose list the instrument does not tell is not known to play the sound:
        // it names the old name still, and finds nothing.
        for (auto& [where, played] : expected.plays)
            std::replace(played.sounds.begin(), played.sounds.end(), self,
                         ListsRead(where.substr(0, where.find('/'))) ? renamed : std::string("nothing"));
        std::string& held = expected.held[place];
        held.replace(held.find(oldName), oldName.size(), "\"" + name + "\"");
        break;
    }
    case ORGANISE_DELETE:
        result = Commands().Delete({*file});
        expected.held.erase(place);
        expected.plays.erase(place);
        Redescribe(expected.plays, before.at(place).self, "nothing");
        break;
    }
    const std::string detail = Commands().GetErrorDetail().utf8_string();
    const size_t errors = m_window.m_errors.size();
    const size_t messages = m_prompt.GetMessages().size();
    ASSERT_TRUE(Settled());
    PumpPending();
    const std::vector<std::string> boxes = Boxes(errors, messages);

    if (result == ICommand::RESULT_NOT_ALLOWED) {
        // Only a file of a partition that files by category may be refused, and only away
        // from its bank.
        EXPECT_TRUE(Model(file->partition).GetFlags().categoryBanks && other && other->bank != file->bank);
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
    m_device->Access([&](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->AnswerStatus(c.request, 13); });
    const size_t errors = m_window.m_errors.size();
    const size_t messages = m_prompt.GetMessages().size();
    ICommand::EResult result = ICommand::RESULT_SUCCESS;
    std::optional<SFileLocation> other;
    switch (c.operation) {
    case ORGANISE_MOVE: other = FreeIn(*file, file->bank); break;
    case ORGANISE_SWAP: other = SwapPartner(random, *file); break;
    case ORGANISE_COPY: other = FreeIn(*file, file->bank); break;
    default: break;
    }
    if (c.operation <= ORGANISE_COPY && !other)
        GTEST_SKIP() << "no place in the bank";
    switch (c.operation) {
    case ORGANISE_MOVE: result = Commands().Move({*file}, {*other}); break;
    case ORGANISE_SWAP: result = Commands().Swap({*file}, {*other}); break;
    case ORGANISE_COPY: result = Commands().Copy({*file}, {*other}); break;
    case ORGANISE_RENAME: {
        wxArrayString names;
        names.Add(wxString::From8BitData(NewName(*file).c_str()));
        result = Commands().SetFileProps(ICommand::PROPS_RENAME, {*file}, names, {});
        break;
    }
    case ORGANISE_DELETE: result = Commands().Delete({*file}); break;
    }
    ASSERT_EQ(result, ICommand::RESULT_SUCCESS) << Commands().GetErrorDetail();
    ASSERT_TRUE(Settled());
    PumpPending();
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->ForgetStatuses(); });
    const std::vector<std::string> boxes = Boxes(errors, messages);
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    for (const char* words : {"Unable to execute", "successfully", "status 13"})
        EXPECT_THAT(boxes.front(), testing::Not(testing::HasSubstr(words)));
    const std::string activity =
        m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString();
    EXPECT_THAT(activity, testing::Not(testing::HasSubstr("successfully")));
    EXPECT_SAME_INSTRUMENT(snapshot, Snapshot(*m_device));
    EXPECT_TRUE(SessionAgrees());
}

// Each model key and each case on its seeds in a test of its own.
INSTANTIATE_TEST_SUITE_P(EveryModel, OrganiseProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()),
                                          testing::Range<size_t>(0, std::size(kOrganiseCases) * kOrganiseSeeds)),
                         [](const testing::TestParamInfo<std::tuple<std::string, size_t>>& info) {
                             const size_t index = std::get<1>(info.param);
                             return ModelTestName(std::get<0>(info.param),
                                                  std::string(kOrganiseCases[index % std::size(kOrganiseCases)].name) + "_seed" +
                                                      std::to_string(1 + index));
                         });

} // namespace

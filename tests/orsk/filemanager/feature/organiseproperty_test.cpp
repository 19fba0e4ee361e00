// Organising generated instruments of every model through the session's file commands: a
// sound (one a program plays where there is one) is moved, swapped there and back, copied,
// renamed or deleted. Afterwards every program plays what it played, wherever its sound now
// lies, or nothing where the user deleted it; every other file is where it was with its
// name, kind, version and bytes; a refusal says so and changes nothing.
#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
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
#include "orsk/filemanager/util/transfercheck/unreadusers.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "sim/contentdependencies.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

enum EOrganise { ORGANISE_MOVE, ORGANISE_SWAP, ORGANISE_COPY, ORGANISE_RENAME, ORGANISE_DELETE };

struct SOrganiseCase {
    const char* name;
    EOrganise operation;
    int32_t request;  // the request the operation sends the instrument
    // The file shares its name with another of its partition and goes to the other side of
    // it, or takes the name of another file: programs that name a sound find the first file
    // of the name.
    bool pastANamesake = false;
};

constexpr SOrganiseCase kOrganiseCases[] = {
    {"Move", ORGANISE_MOVE, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_MOVE},
    {"Swap", ORGANISE_SWAP, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SWAP},
    {"Copy", ORGANISE_COPY, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_COPY},
    {"Rename", ORGANISE_RENAME, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_RENAME},
    {"Delete", ORGANISE_DELETE, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_DELETE},
};

constexpr SOrganiseCase kPastANamesakeCases[] = {
    {"MovePastANamesake", ORGANISE_MOVE, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_MOVE, true},
    {"SwapWithANamesake", ORGANISE_SWAP, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SWAP, true},
    {"RenameOntoANamesake", ORGANISE_RENAME, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_RENAME, true},
};

// Seeds per case and model: case i runs on seeds i + 1, i + 1 + std::size(kOrganiseCases), ...;
// the cases past a namesake follow on the seeds after those.
constexpr size_t kOrganiseSeeds = 2;

// The runs of the everyday cases, before those past a namesake.
size_t EverydayRuns()
{
    static const size_t runs = std::size(kOrganiseCases) * SweepSeeds(kOrganiseSeeds);
    return runs;
}

const SOrganiseCase& CaseOf(size_t index)
{
    return index < EverydayRuns() ? kOrganiseCases[index % std::size(kOrganiseCases)]
                                  : kPastANamesakeCases[(index - EverydayRuns()) % std::size(kPastANamesakeCases)];
}

// Which of its case's seeds the index runs: 0 for the first.
size_t RoundOf(size_t index)
{
    return index < EverydayRuns() ? index / std::size(kOrganiseCases)
                                  : (index - EverydayRuns()) / std::size(kPastANamesakeCases);
}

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
    bool shiftsAName = false;  // a move, swap or rename after which a name of the two finds another file first
    SFileLocation file;        // the file organised
};

class OrganiseProperty : public testing::TestWithParam<std::tuple<std::string, size_t>>, public CBackupSession {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    const SOrganiseCase& Case() const { return CaseOf(std::get<1>(GetParam())); }
    const std::string& Key() const { return std::get<0>(GetParam()); }
    uint32_t Seed() const { return static_cast<uint32_t>(1 + std::get<1>(GetParam())); }
    static CSweepTally& Tally() { return CSweepTally::Of("organise"); }

    // Connects the generated instrument of the seed, the session of a seed drawn before
    // discarded.
    void ConnectGenerated(uint32_t seed)
    {
        if (m_manager) {
            m_device.reset();
            Discard();
        }
        Make();
        Sim::SInstrumentProfile profile = GeneratedProfile(Key(), seed);
        if (Case().pastANamesake)
            GiveASoundANamesake(profile, Key(), seed);
        m_device = Connect(profile);
        ASSERT_TRUE(m_window.Has("SessionReady 0"));
        m_window.Take();
        ASSERT_TRUE(Settled());
    }

    // What a case drew: the instrument before the operation, the file organised and the run.
    struct SDrawn {
        SInstrumentSnapshot snapshot;
        PlacesPlayed before;
        SFileLocation file;
        // The file's place and name, told while the session still lists it.
        std::string described;
        SRun run;
        // The boxes shown before the operation, and before its command returned.
        size_t errors = 0;
        size_t messages = 0;
        size_t errorsAfterCommand = 0;
        size_t messagesAfterCommand = 0;
    };

    // Sets the case up on the seed's instrument and organises a file chosen at random (the
    // random stream salted, arm setting up the instrument's answers first); false where the
    // instrument holds no file to organise or no place or name to take it to.
    bool Organised(uint32_t seed, uint32_t salt, bool anyBank, const std::function<void()>& arm, SDrawn& drawn)
    {
        std::mt19937 random(seed + salt);
        ConnectGenerated(seed);
        if (testing::Test::HasFatalFailure())
            return false;
        drawn.snapshot = Snapshot(*m_device);
        drawn.before = WhatPlacesPlay(*m_device);
        const std::optional<SFileLocation> file = Choose(random, drawn.before);
        if (!file)
            return false;
        drawn.file = *file;
        drawn.described = PlaceOf(*file) + " \"" + drawn.before.at(PlaceOf(*file)).name + "\"";
        if (arm)
            arm();
        drawn.errors = m_window.m_errors.size();
        drawn.messages = m_prompt.GetMessages().size();
        drawn.run = Organise(random, *file, drawn.before, anyBank);
        drawn.errorsAfterCommand = m_window.m_errors.size();
        drawn.messagesAfterCommand = m_prompt.GetMessages().size();
        return drawn.run.skip.empty();
    }

    // The precondition every case draws seeds for.
    static constexpr const char* kOrganisable = "a file to organise and a place or name to take it to";

    // Whether the session has carried out what it was asked and read what changed.
    bool IsSettled()
    {
        return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && m_manager->GetFileManager() &&
               m_manager->GetFileManager()->IsIdle() && Commands().IsReady();
    }
    // Waits until it has.
    bool Settled() { return PumpUntil([&] { return IsSettled(); }); }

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

    // The file to organise: a sound a program plays where there is one, else any file; for
    // a case past a namesake only files that share their name.
    std::optional<SFileLocation> Choose(std::mt19937& random, const PlacesPlayed& before)
    {
        std::set<std::string> played;
        std::map<std::string, int> named;  // "partition/name" and how many files have it
        for (const auto& [place, file] : before) {
            played.insert(file.sounds.begin(), file.sounds.end());
            ++named[place.substr(0, place.find('/') + 1) + file.name];
        }
        std::vector<SFileLocation> files;
        std::vector<SFileLocation> sounds;
        for (int partition = 0; partition < Commands().GetPartitionCount(); ++partition) {
            const Orsk::FileManager::CPartition* live = Commands().GetPartition(partition);
            if (!live)
                continue;
            for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
                const SFileLocation where = it->second->GetFileLocation();
                const auto found = before.find(PlaceOf(where));
                if (found == before.end() ||
                    (Case().pastANamesake && named[live->GetName().ToStdString() + "/" + found->second.name] < 2))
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
        SRun run{ICommand::RESULT_SUCCESS, std::nullopt, {Held(*m_device), before}, {}, false, {}};
        SOrganised& expected = run.expected;
        switch (Case().operation) {
        case ORGANISE_MOVE:
        case ORGANISE_SWAP: Relocate(random, file, anyBank, run); break;
        case ORGANISE_COPY: {
            run.other = FreeFor(random, file, anyBank);
            if (!run.other)
                return {ICommand::RESULT_SUCCESS, std::nullopt, {}, "no room in the bank", false, {}};
            run.result = Commands().Copy({file}, {*run.other});
            expected.held[PlaceOf(*run.other)] = expected.held.at(place);
            expected.plays[PlaceOf(*run.other)] = before.at(place);
            break;
        }
        case ORGANISE_RENAME: Rename(random, file, run); break;
        case ORGANISE_DELETE:
            run.result = Commands().Delete({file});
            expected.held.erase(place);
            expected.plays.erase(place);
            Redescribe(expected.plays, before.at(place).self, "nothing");
            break;
        }
        return run;
    }

    // A move and a swap differ only in how the file's partner is found and which command
    // takes the file there: either way the two places exchange what they hold and play.
    struct SRelocation {
        EOrganise operation;
        bool pastANamesake;
        std::optional<SFileLocation> (OrganiseProperty::*partner)(std::mt19937&, const SFileLocation&, bool anyBank);
        ICommand::EResult (ICommand::*command)(const ICommand::Locations&, const ICommand::Locations&);
        const char* noPartner;  // why the run is skipped without one
    };

    std::optional<SFileLocation> MovePartner(std::mt19937& random, const SFileLocation& file, bool anyBank)
    {
        return FreeFor(random, file, anyBank);
    }
    std::optional<SFileLocation> SwapPartnerInBank(std::mt19937& random, const SFileLocation& file, bool)
    {
        return SwapPartner(random, file);
    }

    // Another file of the partition (of the file's bank when inBank) with the file's name and
    // as many locations, chosen at random.
    std::optional<Sim::SFileKey> Namesake(std::mt19937& random, const SFileLocation& file, bool inBank)
    {
        std::vector<Sim::SFileKey> namesakes;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            const Sim::SStoredFile* stored = content.Find(file.partition, {file.bank, file.location});
            for (const auto& [key, other] : content.Files(file.partition))
                if (&other != stored && other.name == stored->name && other.locationCount == stored->locationCount &&
                    (!inBank || key.bank == file.bank))
                    namesakes.push_back(key);
        });
        if (namesakes.empty())
            return std::nullopt;
        return namesakes[random() % namesakes.size()];
    }

    // A swap, as ever, within the bank.
    std::optional<SFileLocation> TheNamesake(std::mt19937& random, const SFileLocation& file, bool)
    {
        const auto namesake = Namesake(random, file, true);
        if (!namesake)
            return std::nullopt;
        return SFileLocation(file.partition, namesake->bank, namesake->location);
    }

    // A free place on the other side of a namesake: after it when the file comes first, else
    // before it; in the file's own bank where that has one, or only there unless anyBank.
    std::optional<SFileLocation> PastTheNamesake(std::mt19937& random, const SFileLocation& file, bool anyBank)
    {
        const auto namesake = Namesake(random, file, false);
        if (!namesake)
            return std::nullopt;
        const Sim::SFileKey at{file.bank, file.location};
        std::vector<Sim::SFileKey> inBank;
        std::vector<Sim::SFileKey> elsewhere;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            const uint32_t count = content.Find(file.partition, at)->locationCount;
            const auto& banks = content.Layout(file.partition).banks;
            for (int32_t b = 0; b < static_cast<int32_t>(banks.size()); ++b)
                for (int32_t l = 0; l < static_cast<int32_t>(banks[b].size); ++l) {
                    const Sim::SFileKey key{b, l};
                    const bool past = at < *namesake ? *namesake < key : key < *namesake;
                    if (past && content.Find(file.partition, key) == nullptr && content.IsFree(file.partition, key, count))
                        (b == file.bank ? inBank : elsewhere).push_back(key);
                }
        });
        const std::vector<Sim::SFileKey>& pool = inBank.empty() && anyBank ? elsewhere : inBank;
        if (pool.empty())
            return std::nullopt;
        const Sim::SFileKey key = pool[random() % pool.size()];
        return SFileLocation(file.partition, key.bank, key.location);
    }

    void Relocate(std::mt19937& random, const SFileLocation& file, bool anyBank, SRun& run)
    {
        static const SRelocation relocations[] = {
            {ORGANISE_MOVE, false, &OrganiseProperty::MovePartner, &ICommand::Move, "no room in the bank chosen"},
            {ORGANISE_SWAP, false, &OrganiseProperty::SwapPartnerInBank, &ICommand::Swap,
             "nothing to swap with in the bank"},
            {ORGANISE_MOVE, true, &OrganiseProperty::PastTheNamesake, &ICommand::Move,
             "no room on the other side of the namesake"},
            {ORGANISE_SWAP, true, &OrganiseProperty::TheNamesake, &ICommand::Swap,
             "no namesake of as many locations in the bank"},
        };
        const SRelocation& relocation = *std::find_if(
            std::begin(relocations), std::end(relocations), [&](const SRelocation& r) {
                return r.operation == Case().operation && r.pastANamesake == Case().pastANamesake;
            });
        run.other = (this->*relocation.partner)(random, file, anyBank);
        if (!run.other) {
            run.skip = relocation.noPartner;
            return;
        }
        run.shiftsAName = ShiftsAName(file, *run.other);
        run.file = file;
        run.result = (Commands().*relocation.command)({file}, {*run.other});
        Exchange(run.expected.held, PlaceOf(file), PlaceOf(*run.other));
        Exchange(run.expected.plays, PlaceOf(file), PlaceOf(*run.other));
    }

    // Whether exchanging what the two places hold makes a name of theirs find another file
    // first: the sound passes another of its name, or one passes it.
    bool ShiftsAName(const SFileLocation& file, const SFileLocation& other)
    {
        bool shifts = false;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            const Sim::SFileKey a{file.bank, file.location};
            const Sim::SFileKey b{other.bank, other.location};
            const auto after = [&](const Sim::SFileKey& key) { return key == a ? b : key == b ? a : key; };
            for (const Sim::SFileKey& moved : {a, b}) {
                const Sim::SStoredFile* stored = content.Find(file.partition, moved);
                if (stored == nullptr)
                    continue;
                std::optional<Sim::SFileKey> firstBefore;
                std::optional<std::pair<Sim::SFileKey, Sim::SFileKey>> firstAfter;  // where it is, where it was
                for (const auto& [key, named] : content.Files(file.partition)) {
                    if (named.name != stored->name)
                        continue;
                    if (!firstBefore)
                        firstBefore = key;
                    if (!firstAfter || after(key) < firstAfter->first)
                        firstAfter = std::make_pair(after(key), key);
                }
                shifts = shifts || firstAfter->second != *firstBefore;
            }
        });
        return shifts;
    }

    // Another name of the file's partition for it to take: a sound's that programs play where
    // there is one, chosen at random, with the place of that file; none when the partition has
    // no other name.
    std::optional<std::pair<std::string, SFileLocation>> NamesakeName(std::mt19937& random, const SFileLocation& file,
                                                                      const PlacesPlayed& plays)
    {
        const std::string place = PlaceOf(file);
        const std::string partition = place.substr(0, place.find('/') + 1);
        std::set<std::string> played;
        for (const auto& [where, what] : plays)
            played.insert(what.sounds.begin(), what.sounds.end());
        std::vector<std::string> files;
        std::vector<std::string> sounds;
        for (const auto& [where, what] : plays)
            if (where.rfind(partition, 0) == 0 && what.name != plays.at(place).name) {
                files.push_back(where);
                if (played.count(what.self))
                    sounds.push_back(where);
            }
        const std::vector<std::string>& pool = sounds.empty() ? files : sounds;
        if (pool.empty())
            return std::nullopt;
        const std::string& other = pool[random() % pool.size()];
        const auto [bank, location] = BankAndLocation(other);
        return std::make_pair(plays.at(other).name, SFileLocation(file.partition, bank, location));
    }

    // Whether the file at the place, given the name, makes a name find another file first:
    // the file it played goes behind another of the name it has then, or a file of the new
    // name is passed.
    static bool RenameShiftsAName(const PlacesPlayed& plays, const std::string& place, const std::string& name)
    {
        const std::string partition = place.substr(0, place.find('/') + 1);
        const auto first = [&](const std::string& wanted, bool renamed) {
            std::optional<std::pair<std::pair<int32_t, int32_t>, std::string>> found;
            for (const auto& [where, played] : plays)
                if (where.rfind(partition, 0) == 0 && (renamed && where == place ? name : played.name) == wanted &&
                    (!found || BankAndLocation(where) < found->first))
                    found = std::make_pair(BankAndLocation(where), where);
            return found ? found->second : std::string();
        };
        for (const std::string& before : {plays.at(place).name, name})
            if (const std::string played = first(before, false);
                !played.empty() && first(played == place ? name : before, true) != played)
                return true;
        return false;
    }

    void Rename(std::mt19937& random, const SFileLocation& file, SRun& run)
    {
        const std::string place = PlaceOf(file);
        std::string name = NewName(file);
        if (Case().pastANamesake) {
            const auto namesake = NamesakeName(random, file, run.expected.plays);
            if (!namesake) {
                run.skip = "no other name in the partition";
                return;
            }
            name = namesake->first;
            run.other = namesake->second;
            run.file = file;
            run.shiftsAName = RenameShiftsAName(run.expected.plays, place, name);
        }
        // Where programs the session cannot read may play the sound, the caller asks first,
        // and the user here goes on: those programs name the old name still and play what it
        // finds now. Every other program follows the sound.
        const bool asked = Orsk::FileManager::Util::HasUnreadUsers(Commands(), file.partition);
        const std::string lost = WhatTheNameFinds(run.expected.plays, place);
        // Only the entries that find this file follow it: a copy of the sound under the same
        // name elsewhere, found first by name, goes on playing as it did.
        const std::map<std::string, std::vector<size_t>> finding = EntriesFinding(*m_device, place);
        wxArrayString names;
        names.Add(wxString::From8BitData(name.c_str()));
        run.result = Commands().SetFileProps(ICommand::PROPS_RENAME, {file}, names, {});
        SPlayedFile& renamed = run.expected.plays.at(place);
        const std::string oldName = "\"" + renamed.name + "\"";
        renamed.name = name;
        renamed.self.replace(renamed.self.find(oldName), oldName.size(), "\"" + name + "\"");
        for (const auto& [where, entries] : finding)
            for (const size_t entry : entries)
                run.expected.plays.at(where).sounds.at(entry) =
                    asked && !ListsRead(where.substr(0, where.find('/'))) ? lost : renamed.self;
        std::string& held = run.expected.held.at(place);
        held.replace(held.find(oldName), oldName.size(), "\"" + name + "\"");
    }

    // What the name of the file at the place finds once that file has another: the first
    // other file of the name in the partition, else nothing.
    static std::string WhatTheNameFinds(const PlacesPlayed& plays, const std::string& place)
    {
        const std::string partition = place.substr(0, place.find('/') + 1);
        const std::string& name = plays.at(place).name;
        std::optional<std::pair<std::pair<int32_t, int32_t>, std::string>> first;
        for (const auto& [where, played] : plays)
            if (where != place && where.rfind(partition, 0) == 0 && played.name == name &&
                (!first || BankAndLocation(where) < first->first))
                first = std::make_pair(BankAndLocation(where), played.self);
        return first ? first->second : std::string("nothing");
    }

    // The box that refused a move, swap or rename for a name it would shift, naming the sound
    // or its partner (the file whose name it was to take); empty when none did.
    std::string NameRefusal(const SRun& run, const std::vector<std::string>& boxes) const
    {
        if (!run.shiftsAName || boxes.empty() ||
            (boxes.front().find("\" by its name") == std::string::npos &&
             boxes.front().find("\" by their names") == std::string::npos))
            return {};
        std::string name;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const Sim::SFileKey& key : {Sim::SFileKey{run.file.bank, run.file.location},
                                             Sim::SFileKey{run.other->bank, run.other->location}})
                if (const Sim::SStoredFile* stored = instrument.Content().Find(run.file.partition, key);
                    stored && boxes.front().find("\"" + stored->name + "\"") != std::string::npos)
                    name = stored->name;
        });
        return name.empty() ? std::string() : boxes.front();
    }

    // The end a copy must reach, with the copy's name as given: where the partition keeps one
    // file of a name, a name no other file has; elsewhere the file's own.
    SOrganised NamedCopy(const SFileLocation& file, const SFileLocation& copy, const SOrganised& expected)
    {
        bool unique = false;
        std::string original;
        std::string given;
        std::vector<std::string> others;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            unique = !content.Layout(copy.partition).Flag(Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES);
            original = content.Find(file.partition, {file.bank, file.location})->name;
            const Sim::SStoredFile* made = content.Find(copy.partition, {copy.bank, copy.location});
            given = made ? made->name : std::string();
            for (const auto& [key, stored] : content.Files(copy.partition))
                if (key != Sim::SFileKey{copy.bank, copy.location})
                    others.push_back(stored.name);
        });
        SOrganised named = expected;
        if (!unique) {
            EXPECT_EQ(given, original);
            return named;
        }
        EXPECT_THAT(others, testing::Not(testing::Contains(given))) << "the copy shares a name";
        const std::string from = "\"" + original + "\"";
        const std::string to = "\"" + given + "\"";
        const std::string place = PlaceOf(copy);
        for (std::string* text : {&named.held.at(place), &named.plays.at(place).self})
            if (const size_t at = text->find(from); at != std::string::npos)
                text->replace(at, from.size(), to);
        named.plays.at(place).name = given;
        return named;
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
    SDrawn drawn;
    ASSERT_TRUE(Tally().Draw(Key(), c.name, Seed(), kOrganisable,
                             [&](uint32_t seed) { return Organised(seed, 0, true, {}, drawn); }));
    // Counted once the case has come to its end, whichever way the operation went.
    struct SCounted {
        const std::string& key;
        const char* feature;
        const CSessionWindow& window;
        ~SCounted() { Tally().Checked(key, feature, CSweepTally::EndFindings(window.m_told)); }
    } counted{Key(), c.name, m_window};
    const SInstrumentSnapshot& snapshot = drawn.snapshot;
    const std::optional<SFileLocation> file = drawn.file;
    const SRun& run = drawn.run;
    SCOPED_TRACE(std::string(c.name) + " " + drawn.described);
    SCOPED_TRACE(run.other ? "with " + PlaceOf(*run.other) : std::string());
    const ICommand::EResult result = run.result;
    const std::optional<SFileLocation>& other = run.other;
    const SOrganised& expected = run.expected;
    const std::string detail = Commands().GetErrorDetail().utf8_string();
    const size_t errors = drawn.errorsAfterCommand;
    const size_t messages = drawn.messagesAfterCommand;
    ASSERT_TRUE(Settled());
    PumpPending();
    const std::vector<std::string> boxes = Boxes(errors, messages);

    // A file of a partition that files by category may not leave its bank, whether moved or
    // copied; every other organising is taken.
    const bool awayFromItsBank = Model(file->partition).GetFlags().categoryBanks && !Orsk::Product::IsGenericMode() &&
                                 (c.operation == ORGANISE_MOVE || c.operation == ORGANISE_COPY) && other &&
                                 other->bank != file->bank;
    EXPECT_EQ(result == ICommand::RESULT_NOT_ALLOWED, awayFromItsBank) << detail;
    if (result == ICommand::RESULT_NOT_ALLOWED) {
        EXPECT_THAT(detail, testing::HasSubstr("is not allowed to be moved"));
        EXPECT_SAME_INSTRUMENT(snapshot, Snapshot(*m_device));
        return;
    }
    ASSERT_EQ(result, ICommand::RESULT_SUCCESS) << detail;
    if (const std::string refusal = NameRefusal(run, boxes); !refusal.empty()) {
        // Refused where the session cannot point the programs that name the sound at its
        // place (an older protocol names sounds only by name) or cannot read them all.
        EXPECT_TRUE(Orsk::FileManager::Util::HasUnreadUsers(Commands(), file->partition) ||
                    Sim::GetModelProfile(std::get<0>(GetParam())).FileTransferVersion() <
                        Tavik::Protocol::FileTransfer::kVersionDepLocation)
            << refusal;
        EXPECT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_SAME_INSTRUMENT(snapshot, Snapshot(*m_device));
        EXPECT_TRUE(SessionAgrees());
        return;
    }
    if (!boxes.empty()) {
        // The instrument refused (a full partition, a name it does not take): one box says so,
        // and nothing changed.
        EXPECT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_SAME_INSTRUMENT(snapshot, Snapshot(*m_device)) << testing::PrintToString(boxes);
        EXPECT_TRUE(SessionAgrees());
        return;
    }
    const SOrganised named = c.operation == ORGANISE_COPY ? NamedCopy(*file, *other, expected) : expected;
    EXPECT_EQ(Unlike(named.held, Held(*m_device)), "");
    EXPECT_EQ(Unlike(named.plays, WhatPlacesPlay(*m_device)), "");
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
    const std::string feature = std::string(c.name) + " refused";
    SDrawn drawn;
    const auto refuse = [&] {
        m_device->Access(
            [&](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->AnswerStatus(c.request, 13); });
    };
    ASSERT_TRUE(Tally().Draw(Key(), feature, Seed(), kOrganisable,
                             [&](uint32_t seed) { return Organised(seed, 500, false, refuse, drawn); }));
    const SInstrumentSnapshot& snapshot = drawn.snapshot;
    SCOPED_TRACE(std::string(c.name) + " " + drawn.described);
    const size_t errors = drawn.errors;
    const size_t messages = drawn.messages;
    const SRun& run = drawn.run;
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
    Tally().Checked(Key(), feature);
}

class OrganiseStopProperty : public OrganiseProperty {};

// A move, swap or rename stopped while the programs' lists follow the sound, at the first or
// the second of them: the instrument refuses it (the first seed of a case), or the cable is
// pulled as it goes out (the second). The sound is where, or as, the user asked; one box names
// each program that no longer plays what it played, and nothing says it succeeded.
TEST_P(OrganiseStopProperty, AStopWhileTheProgramsFollowNamesEachProgramLeftBehind)
{
    const SOrganiseCase& c = Case();
    const bool unplug = RoundOf(std::get<1>(GetParam())) > 0;
    const std::string feature = std::string(c.name) + (unplug ? " unplugged" : " refused") + " while programs follow";
    const int nth = 1 + static_cast<int>(Seed() % 2);
    constexpr int32_t kFileTransferSlot = 12;
    using Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SET_DEPENDENCY;
    const auto stop = [&] {
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            if (unplug)
                instrument.UnplugAtFrame(kFileTransferSlot, CODE_REQ_FILE_SET_DEPENDENCY, nth);
            else
                instrument.FileServer()->AnswerStatus(CODE_REQ_FILE_SET_DEPENDENCY, 13, nth);
        });
    };
    SDrawn drawn;
    bool unplugged = false;
    bool reached = false;
    std::vector<std::string> boxes;
    ASSERT_TRUE(Tally().Draw(Key(), feature, Seed(), kOrganisable, [&](uint32_t seed) {
        if (!Organised(seed, 900, false, stop, drawn))
            return false;
        EXPECT_EQ(drawn.run.result, ICommand::RESULT_SUCCESS) << Commands().GetErrorDetail();
        // Whichever comes: a session that lost its instrument settles only with its disconnection.
        EXPECT_TRUE(PumpUntil([&] { return m_device->IsPlugged() ? IsSettled() : m_window.Has("Disconnected"); }));
        PumpPending();
        unplugged = !m_device->IsPlugged();
        reached = unplugged;
        if (!unplugged)
            m_device->Access([&](Sim::CVirtualInstrument& instrument) {
                reached = !instrument.FileServer()->StatusesPending();
                instrument.FileServer()->ForgetStatuses();
            });
        boxes = Boxes(drawn.errors, drawn.messages);
        return true;
    }));
    const SRun& run = drawn.run;
    SCOPED_TRACE(std::string(c.name) + " " + drawn.described + (unplug ? ", unplugged" : ", refused"));
    // A move, swap or rename the session refuses for a name it would shift sends nothing to
    // stop: the refusal is its one box, and the instrument holds what it held.
    if (const std::string refusal = NameRefusal(run, boxes); !refusal.empty()) {
        EXPECT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_SAME_INSTRUMENT(drawn.snapshot, Snapshot(*m_device));
        Tally().Checked(Key(), feature);
        Tally().Checked(Key(), feature + " refused at once");
        return;
    }
    // The lost link is told first; the session's own report that it could not read the
    // instrument again may follow it.
    if (!unplugged) {
        EXPECT_LE(boxes.size(), 1u) << testing::PrintToString(boxes);
    }
    const std::string box = boxes.empty() ? std::string() : boxes.front();
    EXPECT_EQ(Unlike(run.expected.held, Held(*m_device)), "");
    const PlacesPlayed after = WhatPlacesPlay(*m_device);
    for (const auto& [place, played] : run.expected.plays) {
        const auto now = after.find(place);
        if (now != after.end() && now->second.sounds != played.sounds) {
            EXPECT_THAT(box, testing::HasSubstr("\"" + played.name + "\"")) << place << " left behind without a word";
        }
    }
    for (const char* words : {"Unable to execute", "successfully", "status 13"})
        EXPECT_THAT(box, testing::Not(testing::HasSubstr(words)));
    EXPECT_THAT(m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string(),
                testing::Not(testing::HasSubstr("successfully")));
    if (!unplugged) {
        EXPECT_TRUE(SessionAgrees());
    }
    Tally().Checked(Key(), feature);
    // Where no program's list had to follow, the run met no stop: counted apart, so the line
    // shows how often the stop itself was met.
    if (reached)
        Tally().Checked(Key(), feature + " at the stop");
}

// The runs' indexes, their cases and seeds: the everyday cases', or those past a namesake.
std::vector<size_t> Runs(bool pastANamesake)
{
    std::vector<size_t> runs(pastANamesake ? std::size(kPastANamesakeCases) * SweepSeeds(kOrganiseSeeds)
                                           : EverydayRuns());
    std::iota(runs.begin(), runs.end(), pastANamesake ? EverydayRuns() : size_t{0});
    return runs;
}

// The runs of the cases after which programs follow the sound: no program follows a copy or
// a delete.
std::vector<size_t> RunsProgramsFollow(bool pastANamesake)
{
    std::vector<size_t> runs = Runs(pastANamesake);
    std::erase_if(runs, [](size_t index) {
        const EOrganise operation = CaseOf(index).operation;
        return operation == ORGANISE_COPY || operation == ORGANISE_DELETE;
    });
    return runs;
}

std::string RunName(const testing::TestParamInfo<std::tuple<std::string, size_t>>& info)
{
    const size_t index = std::get<1>(info.param);
    const std::string name = CaseOf(index).name;
    return ModelTestName(std::get<0>(info.param), name + "_seed" + std::to_string(1 + index));
}

// Each model key and each case on its seeds in a test of its own; the cases past a namesake
// where programs play sounds, one of which the generator gives a namesake.
INSTANTIATE_TEST_SUITE_P(EveryModel, OrganiseProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()), testing::ValuesIn(Runs(false))), RunName);
INSTANTIATE_TEST_SUITE_P(PastANamesake, OrganiseProperty,
                         testing::Combine(testing::ValuesIn(KeysWhoseFilesPlaySounds(ModelKeys())),
                                          testing::ValuesIn(Runs(true))),
                         RunName);
INSTANTIATE_TEST_SUITE_P(EveryModel, OrganiseStopProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()), testing::ValuesIn(RunsProgramsFollow(false))),
                         RunName);
INSTANTIATE_TEST_SUITE_P(PastANamesake, OrganiseStopProperty,
                         testing::Combine(testing::ValuesIn(KeysWhoseFilesPlaySounds(ModelKeys())),
                                          testing::ValuesIn(RunsProgramsFollow(true))),
                         RunName);

} // namespace

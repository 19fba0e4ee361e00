#include "tests/support/storegenerator.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "orsk/product/check/check.h"
#include "orsk/product/factory.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "sim/contentdependencies.h"
#include "sim/demo/democontent.h"
#include "sim/demo/profilecaps.h"
#include "sim/modelprofiles.h"
#include "sim/partitionfill.h"

namespace Sorvel::Test {

namespace {

using Sim::Demo::EDemoNames;
using Sim::Demo::SSoundPick;

// How full a partition is made: a few files, a dozen or so, every location, or every block.
enum EFill { FILL_FEW, FILL_SOME, FILL_LOCATIONS, FILL_BLOCKS };

// Sample partitions have hundreds of locations, each sample a coded sound: a full one is
// made full by its blocks instead, which costs a few samples rather than hundreds.
constexpr size_t kMostLocationsFilled = 160;

// Parts of names a user gives that need care in files, archives and lists: a copy-like
// suffix, path separators, format characters, letters beyond ASCII (ISO-8859-1).
constexpr const char* kAwkwardParts[] = {"C#m",         "Lead_2", "Str/Pad",    "50% Mix", "%s%n%d", "Caf\xE9",
                                         "\xC6olian",   "Pad #1", "Twin#1",     "Se\xF1or", "Gro\xDF", "a/b_c d",
                                         "Big Hall",    "Str_Pad", "Fl\xFCgel", "#",       "_",      "%"};
// Whole names that are no ordinary file names anywhere.
constexpr const char* kAwkwardNames[] = {".", "..", "...", ". .", "/", "Str/Pad", "Str_Pad"};

// A stream of choices that depends on the model key and the seed only (splitmix64).
class CChoices {
public:
    CChoices(std::string_view key, uint32_t seed)
    {
        uint64_t hash = 14695981039346656037ull;
        for (const char c : key)
            hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        m_state = hash ^ (uint64_t{seed} * 0x9E3779B97F4A7C15ull);
    }

    uint32_t Below(size_t bound)
    {
        m_state += 0x9E3779B97F4A7C15ull;
        uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return bound == 0 ? 0 : static_cast<uint32_t>(z % bound);
    }
    bool OneIn(size_t n) { return Below(n) == 0; }

private:
    uint64_t m_state = 0;
};

size_t Room(const Sim::SPartitionProfile& partition)
{
    size_t room = 0;
    for (const Sim::SBankProfile& bank : partition.banks)
        room += bank.size;
    return room;
}

// How many files the model's checks want the partition to hold, where they want a number:
// a partition of the maker's own set of sounds holds that set whole on a real instrument.
std::optional<size_t> CountTheModelWants(const Orsk::Product::SPartition& partition, size_t room)
{
    using Orsk::Protocol::FileTransfer::CFile;
    for (const auto& check : partition.GetChecks()) {
        if (check->GetCode() != Orsk::Product::CCheck::CHECK_FILE_COUNT)
            continue;
        Orsk::Protocol::FileTransfer::CFileMap files;
        for (size_t count = 0; count <= room; ++count) {
            if (count > 0)
                files.Insert(std::make_unique<CFile>(
                    Orsk::Protocol::FileTransfer::SFileLocation(0, 0, static_cast<int32_t>(count - 1))));
            if (check->Clone()->CheckPartition(files))
                return count;
        }
    }
    return std::nullopt;
}

std::unique_ptr<Orsk::Product::CProductBase> ModelOf(const Sim::SInstrumentProfile& profile)
{
    Orsk::Product::CFactory factory;
    factory.AllowGenericProduct(true);
    const Orsk::Product::SCaps caps = Sim::Demo::CapsOf(profile);
    std::unique_ptr<Orsk::Product::CProductBase> model;
    factory.Create(caps, model);
    if (model)
        model->ApplyVariant(profile.variant);
    return model;
}

class CGenerator {
public:
    CGenerator(std::string_view key, uint32_t seed, const Sim::SInstrumentProfile& profile) : m_choose(key, seed)
    {
        const auto model = ModelOf(profile);
        for (size_t p = 0; model && p < profile.partitions.size(); ++p) {
            const Sim::SPartitionProfile& partition = profile.partitions[p];
            if (const auto count = CountTheModelWants(
                    model->GetPartition(wxString::From8BitData(partition.name.c_str())), Room(partition)))
                m_wantedCounts[p] = *count;
        }
    }

    Sim::Demo::SContentChoices Choices()
    {
        Sim::Demo::SContentChoices choices;
        choices.names = [this](size_t p, EDemoNames kind, size_t longest, bool duplicates, size_t room) {
            return Names(p, kind, longest, duplicates, room);
        };
        choices.slot = [this](size_t p, size_t index) { return m_slots.at(p).at(index); };
        choices.sounds = [this](size_t, const std::vector<size_t>& soundsPerSlot) { return Sounds(soundsPerSlot); };
        choices.firstSeed = m_choose.Below(1000000);
        return choices;
    }

    // The partitions chosen full to their last block lose the blocks their files leave.
    void FillBlocks(Sim::SInstrumentProfile& profile) const
    {
        for (const auto& [p, fill] : m_fills)
            if (fill == FILL_BLOCKS)
                profile.partitions[p].blockCount -= Sim::FreeBlocks(profile.partitions[p]);
    }

private:
    std::vector<std::string> Names(size_t p, EDemoNames kind, size_t longest, bool duplicates, size_t room)
    {
        EFill fill = static_cast<EFill>(m_choose.Below(4));
        if (fill == FILL_LOCATIONS && (kind == Sim::Demo::NAMES_SAMPLE || room > kMostLocationsFilled))
            fill = FILL_BLOCKS;
        m_fills[p] = fill;
        size_t count = fill == FILL_LOCATIONS ? room
                       : fill == FILL_FEW     ? std::min<size_t>(room, 1 + m_choose.Below(3))
                                              : std::min<size_t>(room, 4 + m_choose.Below(std::min<size_t>(room, 24)));
        if (m_wantedCounts.count(p))
            count = m_wantedCounts.at(p);
        std::vector<std::string> names = {LongestName(longest)};
        std::set<std::string> taken(names.begin(), names.end());
        std::vector<std::string> pool = Sim::Demo::DemoNames(kind, longest, false, room);
        pool.insert(pool.end(), std::begin(kAwkwardNames), std::end(kAwkwardNames));
        for (const char* part : kAwkwardParts)
            pool.push_back(part);
        for (size_t tries = 0; names.size() < count; ++tries) {
            std::string name = tries < pool.size() * 2 ? pool[m_choose.Below(pool.size())] : Numbered(longest, tries);
            if (name.size() > longest)
                name.resize(longest);
            if (!name.empty() && taken.insert(name).second)
                names.push_back(name);
        }
        // The longest name first: a sound placed later may find its bank full.
        std::rotate(names.begin() + 1, names.begin() + 1 + m_choose.Below(names.size() - 1), names.end());
        // Copies of other names, never in place of the longest one.
        if (duplicates && names.size() > 2 && !m_choose.OneIn(4)) {
            for (size_t copies = 1 + m_choose.Below(3); copies > 0; --copies) {
                const size_t from = m_choose.Below(names.size());
                const size_t to = m_choose.Below(names.size());
                if (names[to].size() != longest)
                    names[to] = names[from];
            }
        }
        m_slots[p] = Slots(names.size(), room, fill == FILL_LOCATIONS);
        return names;
    }

    // A name of exactly longest characters made of awkward parts, not ending in a blank.
    std::string LongestName(size_t longest)
    {
        std::string name;
        while (name.size() < longest)
            name += std::string(kAwkwardParts[m_choose.Below(std::size(kAwkwardParts))]) + " ";
        name.resize(longest);
        if (name.back() == ' ')
            name.back() = '.';
        return name;
    }

    std::string Numbered(size_t longest, size_t number)
    {
        const std::string digits = " " + std::to_string(number);
        const std::string part = kAwkwardParts[m_choose.Below(std::size(kAwkwardParts))];
        return part.substr(0, longest > digits.size() ? longest - digits.size() : 0) + digits;
    }

    // Where each file is wished: in order where every location is taken, else spread
    // over the partition.
    std::vector<size_t> Slots(size_t count, size_t room, bool inOrder)
    {
        std::vector<size_t> slots;
        std::set<size_t> taken;
        for (size_t i = 0; i < count; ++i) {
            size_t slot = i;
            if (!inOrder) {
                do
                    slot = m_choose.Below(room);
                while (taken.size() < room && !taken.insert(slot).second);
            }
            slots.push_back(slot);
        }
        return slots;
    }

    // Some programs play nothing; most play a sound of each slot, often one of the first
    // few so that programs share them; some play one sound twice.
    std::vector<SSoundPick> Sounds(const std::vector<size_t>& soundsPerSlot)
    {
        std::vector<SSoundPick> picks;
        if (m_choose.OneIn(8))
            return picks;
        for (size_t slot = 0; slot < soundsPerSlot.size(); ++slot) {
            if (m_choose.OneIn(10))
                continue;
            const size_t sounds = soundsPerSlot[slot];
            picks.push_back({slot, m_choose.Below(m_choose.OneIn(2) ? std::min<size_t>(sounds, 3) : sounds)});
        }
        if (!picks.empty() && m_choose.OneIn(4))
            picks.push_back(picks[m_choose.Below(picks.size())]);
        return picks;
    }

    CChoices m_choose;
    std::map<size_t, EFill> m_fills;
    std::map<size_t, size_t> m_wantedCounts;
    std::map<size_t, std::vector<size_t>> m_slots;
};

} // namespace

Sim::SInstrumentProfile GeneratedProfile(std::string_view modelKey, uint32_t seed)
{
    Sim::SInstrumentProfile profile = Sim::GetModelProfile(modelKey);
    CGenerator generator(modelKey, seed, profile);
    Sim::AddContent(profile, modelKey, generator.Choices());
    generator.FillBlocks(profile);
    return profile;
}

namespace {

// Points every file of the profile that plays the partition's sound at from by its place at
// to instead; the block in the file's data that names its sounds follows.
void FollowSound(Sim::SInstrumentProfile& profile, int32_t partition, const Sim::SFileKey& from, const Sim::SFileKey& to)
{
    using Tavik::Protocol::FileTransfer::SDepSpec;
    for (Sim::SPartitionProfile& programs : profile.partitions)
        for (Sim::SPlacedFile& placed : programs.content) {
            bool moved = false;
            for (SDepSpec& entry : placed.file.dependencies)
                if (entry.depType == SDepSpec::DEP_BY_LOCATION && entry.partition == partition &&
                    entry.bank == from.bank && entry.location == from.location) {
                    entry.bank = to.bank;
                    entry.location = to.location;
                    moved = true;
                }
            if (moved && Sim::ReplaceDependenciesInData(placed.file.data, placed.file.dependencies))
                placed.file.size = static_cast<uint32_t>(placed.file.data.size());
        }
}

} // namespace

std::optional<std::string> HoldASoundOutsideItsBank(Sim::SInstrumentProfile& profile, std::string_view modelKey,
                                                    uint32_t seed)
{
    const auto model = ModelOf(profile);
    CChoices choose(modelKey, seed + 0x5EED);
    for (size_t p = 0; model && p < profile.partitions.size(); ++p) {
        Sim::SPartitionProfile& partition = profile.partitions[p];
        const Orsk::Product::SPartitionFlags& flags =
            model->GetPartition(wxString::From8BitData(partition.name.c_str())).GetFlags();
        if (!flags.categoryBanks || !flags.soundPartition || !flags.backedUp || partition.content.empty() ||
            partition.banks.size() < 2)
            continue;
        Sim::SPlacedFile& sound = partition.content[choose.Below(partition.content.size())];
        if (sound.file.locationCount != 1)
            continue;
        std::set<std::pair<int32_t, int32_t>> taken;
        for (const Sim::SPlacedFile& placed : partition.content)
            for (uint32_t l = 0; l < placed.file.locationCount; ++l)
                taken.insert({placed.key.bank, placed.key.location + static_cast<int32_t>(l)});
        std::vector<Sim::SFileKey> free;
        for (size_t b = 0; b < partition.banks.size(); ++b)
            for (uint32_t l = 0; static_cast<int32_t>(b) != sound.key.bank && l < partition.banks[b].size; ++l)
                if (!taken.count({static_cast<int32_t>(b), static_cast<int32_t>(l)}))
                    free.push_back({static_cast<int32_t>(b), static_cast<int32_t>(l)});
        if (free.empty())
            continue;
        const Sim::SFileKey from = sound.key;
        sound.key = free[choose.Below(free.size())];
        FollowSound(profile, static_cast<int32_t>(p), from, sound.key);
        return partition.name + "/" + std::to_string(sound.key.bank) + "/" + std::to_string(sound.key.location);
    }
    return std::nullopt;
}

std::optional<std::string> GiveASoundANamesake(Sim::SInstrumentProfile& profile, std::string_view modelKey,
                                               uint32_t seed)
{
    using Tavik::Protocol::FileTransfer::SDepSpec;
    const auto model = ModelOf(profile);
    CChoices choose(modelKey, seed + 0x7A3E);
    for (size_t p = 0; model && p < profile.partitions.size(); ++p) {
        Sim::SPartitionProfile& partition = profile.partitions[p];
        if (!model->GetPartition(wxString::From8BitData(partition.name.c_str())).GetFlags().soundPartition)
            continue;
        // The sounds programs play, by place and by name.
        const auto played = [&](const Sim::SPlacedFile& sound) {
            for (const Sim::SPartitionProfile& programs : profile.partitions)
                for (const Sim::SPlacedFile& program : programs.content)
                    for (const SDepSpec& entry : program.file.dependencies)
                        if (entry.partition == static_cast<int32_t>(p) &&
                            (entry.depType == SDepSpec::DEP_BY_NAME
                                 ? sound.file.name == entry.GetName()
                                 : entry.bank == sound.key.bank && entry.location == sound.key.location))
                            return true;
            return false;
        };
        std::vector<std::pair<Sim::SPlacedFile*, Sim::SPlacedFile*>> pairs;
        for (Sim::SPlacedFile& sound : partition.content)
            for (Sim::SPlacedFile& other : partition.content)
                if (sound.key < other.key && played(sound) && !played(other))
                    pairs.emplace_back(&sound, &other);
        if (pairs.empty())
            continue;
        const auto [sound, other] = pairs[choose.Below(pairs.size())];
        other->file.name = sound->file.name;
        partition.flags[Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES] = true;
        return partition.name + "/" + std::to_string(sound->key.bank) + "/" + std::to_string(sound->key.location);
    }
    return std::nullopt;
}

std::vector<std::string> ModelKeys()
{
    std::vector<std::string> keys;
    for (const Sim::SModelProfile& model : Sim::GetModelProfiles())
        keys.emplace_back(model.key);
    return keys;
}

std::string ModelTestName(std::string modelKey, const std::string& caseName)
{
    std::replace(modelKey.begin(), modelKey.end(), '-', '_');
    return modelKey + "_" + caseName;
}

} // namespace Sorvel::Test

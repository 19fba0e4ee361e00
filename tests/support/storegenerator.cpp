#include "tests/support/storegenerator.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "orsk/product/check/check.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/factory.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/filespeclist.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "sim/contentdependencies.h"
#include "sim/demo/democontent.h"
#include "sim/demo/demosounds.h"
#include "sim/demo/profilecaps.h"
#include "sim/modelprofiles.h"
#include "sim/partitionfill.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"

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

// Whether the model files the partition's sounds in category banks, of which it has more
// than one, and backs them up.
bool FilesByCategory(const Orsk::Product::CProductBase& model, const Sim::SPartitionProfile& partition)
{
    const Orsk::Product::SPartitionFlags& flags =
        model.GetPartition(wxString::From8BitData(partition.name.c_str())).GetFlags();
    return flags.categoryBanks && flags.soundPartition && flags.backedUp && partition.banks.size() >= 2;
}


// Every location of the partition its files take.
std::set<std::pair<int32_t, int32_t>> Taken(const Sim::SPartitionProfile& partition)
{
    std::set<std::pair<int32_t, int32_t>> taken;
    for (const Sim::SPlacedFile& placed : partition.content)
        for (uint32_t l = 0; l < placed.file.locationCount; ++l)
            taken.insert({placed.key.bank, placed.key.location + static_cast<int32_t>(l)});
    return taken;
}

bool IsPiano(const Sim::SStoredFile& file)
{
    return file.data.size() > 124 && file.data[0] == 'M' && file.data[1] == 'U' && file.data[2] == 'S' &&
           file.data[3] == 'P';
}

// The demo piano whose data the file holds, with another seed: its format, bank byte and
// location are the file's.
Sim::Demo::SDemoPiano PianoLike(const Sim::SStoredFile& file, uint32_t seed)
{
    Sim::Demo::SDemoPiano piano;
    piano.major = static_cast<int>(file.fileVersion / 100);
    piano.minor = static_cast<int>(file.fileVersion % 100 / 10);
    piano.bank = file.data[24];
    piano.location = static_cast<uint8_t>(file.data[124] - 1);
    piano.seed = seed;
    return piano;
}

void SetPianoData(Sim::SStoredFile& file, const Sim::Demo::SDemoPiano& piano)
{
    file.data = Sim::Demo::PianoData(piano);
    file.size = static_cast<uint32_t>(file.data.size());
    file.fileVersion = Sim::Demo::PianoVersion(piano);
}

// A file the instrument cannot read, of any partition.
void BreakAFile(Sim::SInstrumentProfile& profile, CChoices& choose)
{
    std::vector<Sim::SPlacedFile*> files;
    for (Sim::SPartitionProfile& partition : profile.partitions)
        for (Sim::SPlacedFile& placed : partition.content)
            files.push_back(&placed);
    if (!files.empty())
        files[choose.Below(files.size())]->file.fileStatus = Sim::SStoredFile::kBroken;
}

// One entry of a program points where no sound is: a free place of its partition, or a name
// none of its files has.
void LoseASound(Sim::SInstrumentProfile& profile, CChoices& choose)
{
    using Tavik::Protocol::FileTransfer::SDepSpec;
    std::vector<std::pair<Sim::SPlacedFile*, size_t>> entries;
    for (Sim::SPartitionProfile& partition : profile.partitions)
        for (Sim::SPlacedFile& placed : partition.content)
            for (size_t e = 0; e < placed.file.dependencies.size(); ++e)
                if (placed.file.dependencies[e].partition >= 0 &&
                    placed.file.dependencies[e].partition < static_cast<int32_t>(profile.partitions.size()))
                    entries.emplace_back(&placed, e);
    if (entries.empty())
        return;
    const auto [program, e] = entries[choose.Below(entries.size())];
    SDepSpec& entry = program->file.dependencies[e];
    const Sim::SPartitionProfile& sounds = profile.partitions[static_cast<size_t>(entry.partition)];
    if (entry.depType == SDepSpec::DEP_BY_NAME) {
        std::set<std::string> names;
        for (const Sim::SPlacedFile& placed : sounds.content)
            names.insert(placed.file.name);
        std::string name = "Lost";
        for (int n = 2; names.count(name); ++n)
            name = "Lost " + std::to_string(n);
        entry.SetName(name.c_str());
    } else {
        const auto taken = Taken(sounds);
        std::vector<std::pair<int32_t, int32_t>> free;
        for (size_t b = 0; b < sounds.banks.size(); ++b)
            for (uint32_t l = 0; l < sounds.banks[b].size; ++l)
                if (!taken.count({static_cast<int32_t>(b), static_cast<int32_t>(l)}))
                    free.emplace_back(static_cast<int32_t>(b), static_cast<int32_t>(l));
        if (free.empty())
            return;
        std::tie(entry.bank, entry.location) = free[choose.Below(free.size())];
    }
    if (Sim::ReplaceDependenciesInData(program->file.data, program->file.dependencies))
        program->file.size = static_cast<uint32_t>(program->file.data.size());
}

// A piano of a partition that files pianos by category goes to a free place of another bank
// (the programs that play it by place follow), and new pianos of its category fill the bank
// it left to its last location; nothing where no bank has room or the blocks do not take them.
void HoldAPianoOutsideItsFullBank(Sim::SInstrumentProfile& profile, const Orsk::Product::CProductBase& model,
                                  CChoices& choose)
{
    for (size_t p = 0; p < profile.partitions.size(); ++p) {
        Sim::SPartitionProfile& partition = profile.partitions[p];
        if (!FilesByCategory(model, partition))
            continue;
        std::vector<size_t> pianos;
        for (size_t i = 0; i < partition.content.size(); ++i)
            if (IsPiano(partition.content[i].file) && partition.content[i].file.locationCount == 1)
                pianos.push_back(i);
        if (pianos.empty())
            continue;
        Sim::SPartitionProfile changed = partition;
        Sim::SPlacedFile& piano = changed.content[pianos[choose.Below(pianos.size())]];
        const Sim::SFileKey from = piano.key;
        auto taken = Taken(changed);
        std::vector<Sim::SFileKey> elsewhere;
        for (size_t b = 0; b < changed.banks.size(); ++b)
            for (uint32_t l = 0; static_cast<int32_t>(b) != from.bank && l < changed.banks[b].size; ++l)
                if (!taken.count({static_cast<int32_t>(b), static_cast<int32_t>(l)}))
                    elsewhere.push_back({static_cast<int32_t>(b), static_cast<int32_t>(l)});
        if (elsewhere.empty())
            continue;
        piano.key = elsewhere[choose.Below(elsewhere.size())];
        // The fillers below grow the content the piano lies in.
        const Sim::SFileKey to = piano.key;
        const Sim::SStoredFile original = piano.file;
        taken = Taken(changed);
        bool full = true;
        for (uint32_t l = 0; full && l < changed.banks[static_cast<size_t>(from.bank)].size; ++l) {
            if (taken.count({from.bank, static_cast<int32_t>(l)}))
                continue;
            Sim::SStoredFile filler = original;
            Sim::Demo::SDemoPiano like = PianoLike(original, choose.Below(1000000));
            like.location = static_cast<uint8_t>(l);
            SetPianoData(filler, like);
            filler.name = "Full " + std::to_string(l);
            if (changed.maxNameLength > 0)
                filler.name.resize(std::min<size_t>(filler.name.size(), changed.maxNameLength));
            full = Sim::FreeBlocks(changed) >= changed.BlocksFor(filler.size);
            if (full)
                changed.content.push_back({{from.bank, static_cast<int32_t>(l)}, std::move(filler)});
        }
        if (!full)
            continue;
        partition = std::move(changed);
        FollowSound(profile, static_cast<int32_t>(p), from, to);
        return;
    }
}

// Some pianos in the oldest format the partition still takes, as an older firmware of the
// model wrote them.
void WriteOlderPianos(Sim::SInstrumentProfile& profile, CChoices& choose)
{
    for (Sim::SPartitionProfile& partition : profile.partitions)
        for (Sim::SPlacedFile& placed : partition.content) {
            Sim::SStoredFile& file = placed.file;
            if (!IsPiano(file) || choose.OneIn(2))
                continue;
            for (int major = 4; major < static_cast<int>(file.fileVersion / 100); ++major)
                if (partition.TakesVersion(file.typeCode, static_cast<uint32_t>(major * 100))) {
                    Sim::Demo::SDemoPiano older = PianoLike(file, choose.Below(1000000));
                    older.major = major;
                    older.minor = 0;
                    const uint32_t blocks = partition.BlocksFor(file.size);
                    Sim::SStoredFile written = file;
                    SetPianoData(written, older);
                    if (partition.BlocksFor(written.size) <= blocks + Sim::FreeBlocks(partition))
                        file = std::move(written);
                    break;
                }
        }
}

} // namespace

Sim::SInstrumentProfile GeneratedProfile(std::string_view modelKey, uint32_t seed, const SStoreFaults& faults)
{
    Sim::SInstrumentProfile profile = Sim::GetModelProfile(modelKey);
    CGenerator generator(modelKey, seed, profile);
    Sim::AddContent(profile, modelKey, generator.Choices());
    generator.FillBlocks(profile);
    // A stream of its own, so that the content besides the faults is the same without them.
    CChoices choose(modelKey, seed ^ 0xFA0175u);
    const auto model = ModelOf(profile);
    if (faults.olderFirmwareFiles && choose.OneIn(3))
        WriteOlderPianos(profile, choose);
    if (faults.pianoOutsideFullBank && model && choose.OneIn(3))
        HoldAPianoOutsideItsFullBank(profile, *model, choose);
    if (faults.missingSound && choose.OneIn(3))
        LoseASound(profile, choose);
    if (faults.unreadableFile && choose.OneIn(3))
        BreakAFile(profile, choose);
    return profile;
}

bool FilesSoundsByCategory(std::string_view modelKey)
{
    const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(modelKey);
    const auto model = ModelOf(profile);
    return model && std::any_of(profile.partitions.begin(), profile.partitions.end(),
                                [&](const Sim::SPartitionProfile& partition) { return FilesByCategory(*model, partition); });
}

std::optional<std::string> HoldASoundOutsideItsBank(Sim::SInstrumentProfile& profile, std::string_view modelKey,
                                                    uint32_t seed)
{
    const auto model = ModelOf(profile);
    CChoices choose(modelKey, seed + 0x5EED);
    for (size_t p = 0; model && p < profile.partitions.size(); ++p) {
        Sim::SPartitionProfile& partition = profile.partitions[p];
        if (!FilesByCategory(*model, partition) || partition.content.empty())
            continue;
        Sim::SPlacedFile& sound = partition.content[choose.Below(partition.content.size())];
        if (sound.file.locationCount != 1)
            continue;
        const auto taken = Taken(partition);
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
        // Pairs within one bank first, where a swap, which keeps to its bank, finds them.
        std::vector<std::pair<Sim::SPlacedFile*, Sim::SPlacedFile*>> pairs;
        std::vector<std::pair<Sim::SPlacedFile*, Sim::SPlacedFile*>> inBank;
        for (Sim::SPlacedFile& sound : partition.content)
            for (Sim::SPlacedFile& other : partition.content)
                if (sound.key < other.key && played(sound) && !played(other)) {
                    pairs.emplace_back(&sound, &other);
                    if (sound.key.bank == other.key.bank && sound.file.locationCount == other.file.locationCount)
                        inBank.emplace_back(&sound, &other);
                }
        if (!inBank.empty())
            pairs = std::move(inBank);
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

std::vector<std::string> KeysListingPrograms(const std::vector<std::string>& keys)
{
    std::vector<std::string> listing;
    for (const std::string& key : keys) {
        // The protocol carries the lists from its version 6 on.
        const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(key);
        if (profile.FileTransferVersion() >= Tavik::Protocol::FileTransfer::kVersionDependencies &&
            std::any_of(profile.partitions.begin(), profile.partitions.end(), [](const Sim::SPartitionProfile& partition) {
                return partition.Flag(Sim::SPartitionProfile::FLAG_DEPENDENCIES);
            }))
            listing.push_back(key);
    }
    return listing;
}

std::vector<std::string> KeysMakingBundles(const std::vector<std::string>& keys)
{
    std::vector<std::string> making;
    for (const std::string& key : KeysListingPrograms(keys)) {
        const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(key);
        const auto model = ModelOf(profile);
        if (model && std::any_of(profile.partitions.begin(), profile.partitions.end(),
                                 [&](const Sim::SPartitionProfile& partition) {
                                     return partition.Flag(Sim::SPartitionProfile::FLAG_DEPENDENCIES) &&
                                            model->GetPartition(wxString::From8BitData(partition.name.c_str()))
                                                .HasBundle();
                                 }))
            making.push_back(key);
    }
    return making;
}

namespace {

// A partition of pianos or of library samples that takes the library's own files of them.
bool TakesLibrarySounds(const Orsk::Product::SPartition& partition)
{
    const int32_t id = partition.GetId();
    if (id != Orsk::Product::PARTITION_PIANO && id != Orsk::Product::PARTITION_SAMPLE_LIBRARY)
        return false;
    const Orsk::Product::CFileSpecList& specs = partition.GetKinds().GetPrimarySpecs();
    return std::any_of(specs.begin(), specs.end(), [](const auto& spec) {
        const wxString extension = spec->GetExtension().Lower();
        return extension == "upno" || extension.StartsWith("usmp");
    });
}

} // namespace

std::vector<std::string> KeysTakingLibrarySounds(const std::vector<std::string>& keys)
{
    std::vector<std::string> taking;
    for (const std::string& key : keys) {
        const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(key);
        const auto model = ModelOf(profile);
        if (model && std::any_of(profile.partitions.begin(), profile.partitions.end(),
                                 [&](const Sim::SPartitionProfile& partition) {
                                     return TakesLibrarySounds(
                                         model->GetPartition(wxString::From8BitData(partition.name.c_str())));
                                 }))
            taking.push_back(key);
    }
    return taking;
}

namespace {

// Whether files of the model play files of a partition as the filler makes them: a file plays
// a sound of each partition its model's bank layout names, else, where its partition's files
// carry lists, any sound partition's. Only of backed-up partitions whose lists the protocol
// carries, and of partitions of sounds, as asked.
bool FilesPlay(std::string_view key, bool listedAndBackedUp, bool ofSoundPartitions)
{
    const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(key);
    const auto model = ModelOf(profile);
    if (!model)
        return false;
    const auto partitionOf = [&](const Sim::SPartitionProfile& partition) -> const Orsk::Product::SPartition& {
        return model->GetPartition(wxString::From8BitData(partition.name.c_str()));
    };
    for (const Sim::SPartitionProfile& programs : profile.partitions) {
        const bool lists = programs.Flag(Sim::SPartitionProfile::FLAG_DEPENDENCIES);
        if (listedAndBackedUp && (!lists || !partitionOf(programs).GetFlags().backedUp ||
                                  profile.FileTransferVersion() < Tavik::Protocol::FileTransfer::kVersionDependencies))
            continue;
        std::set<wxString> named;
        const auto& layout = partitionOf(programs).GetBankLayout();
        for (uint32_t e = 0; e < layout.entryCount; ++e)
            for (const wxString& name : layout.entries[e].names)
                named.insert(name);
        if (named.empty() && !lists)
            continue;
        for (const Sim::SPartitionProfile& sounds : profile.partitions) {
            const Orsk::Product::SPartitionFlags& flags = partitionOf(sounds).GetFlags();
            const bool source =
                named.empty() ? flags.soundPartition : named.count(wxString::From8BitData(sounds.name.c_str())) > 0;
            if (source && (!listedAndBackedUp || flags.backedUp) && (!ofSoundPartitions || flags.soundPartition))
                return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> KeysWhoseProgramsPlayBackedUpFiles(const std::vector<std::string>& keys)
{
    std::vector<std::string> playing;
    for (const std::string& key : KeysListingPrograms(keys))
        if (FilesPlay(key, true, false))
            playing.push_back(key);
    return playing;
}

std::vector<std::string> KeysWhoseFilesPlaySounds(const std::vector<std::string>& keys)
{
    std::vector<std::string> playing;
    for (const std::string& key : keys)
        if (FilesPlay(key, false, true))
            playing.push_back(key);
    return playing;
}

std::string ModelTestName(std::string modelKey, const std::string& caseName)
{
    std::replace(modelKey.begin(), modelKey.end(), '-', '_');
    return modelKey + "_" + caseName;
}

} // namespace Sorvel::Test

#include "sim/demo/democontent.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "orsk/filestream/filetypes.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/product/factory.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/demo/contentchoices.h"
#include "sim/demo/demonames.h"
#include "sim/demo/demoprograms.h"
#include "sim/demo/demosounds.h"
#include "sim/demo/profilecaps.h"
#include "sim/partitionfill.h"

namespace Sim {

namespace {

using Orsk::FileStream::STypeCode;
using Orsk::Product::CProductBase;
using Orsk::Product::SPartition;
using Tavik::Protocol::FileTransfer::SDepSpec;

// The program's name limit for every partition.
constexpr size_t kProgramNameLimit = 17;
// A day apart, from the same morning on, so that lists sorted by time show an order.
constexpr uint32_t kFirstTime = 1700000000u;
// The first file-transfer version whose dependency entries carry a dep type and a place.
constexpr int32_t kFirstVersionWithPlaces = 9;

enum EKind { KIND_PIANO, KIND_SAMPLE, KIND_IMAGE, KIND_PLAIN };

uint32_t TypeCode(const STypeCode& type) { return static_cast<uint32_t>(type.ToInt()); }

// Models older than format-5 pianos take format 4; their piano kind states no versions.
bool TakesFormat4Pianos(std::string_view modelKey)
{
    return modelKey.find("preupnov5") != std::string_view::npos || modelKey.find("prev400") != std::string_view::npos;
}

// The container variant of a sample partition's main kind.
int SampleVariant(const Orsk::Product::CFileSpec& spec)
{
    const wxString extension = spec.GetExtension();
    if (extension == Orsk::FileStream::kExtSample4)
        return 4;
    if (extension == Orsk::FileStream::kExtSample3)
        return 3;
    return spec.GetMaxVersion() >= 200 ? 2 : 1;
}

// Sound categories and sub-categories of the demo samples, as far apart as the library's
// category banks are.
struct SCategory {
    int32_t category;
    uint8_t subCategory;
};
constexpr SCategory kSampleCategories[] = {{11, 0}, {2, 0}, {42, 0}, {13, 0}, {1, 0}, {3, 0}, {46, 0}, {6, 0}, {9, 0}};

class CDemoFiller {
public:
    CDemoFiller(SInstrumentProfile& profile, CProductBase& model, std::string_view modelKey,
                const Demo::SContentChoices& choices)
        : m_profile(profile), m_model(model), m_modelKey(modelKey), m_choices(choices), m_nextSeed(choices.firstSeed)
    {
    }

    void Fill()
    {
        // Sounds first, so that programs and presets can name them.
        for (size_t p = 0; p < m_profile.partitions.size(); ++p) {
            const EKind kind = KindOf(p);
            if (kind == KIND_PIANO)
                AddPianos(p);
            else if (kind == KIND_SAMPLE)
                AddSamples(p);
        }
        for (size_t p = 0; p < m_profile.partitions.size(); ++p) {
            const EKind kind = KindOf(p);
            if (kind == KIND_IMAGE)
                AddImages(p);
            else if (kind == KIND_PLAIN)
                AddPlainFiles(p);
        }
    }

private:
    const SPartition& ModelPartition(size_t p) const
    {
        return m_model.GetPartition(wxString::From8BitData(m_profile.partitions[p].name.c_str()));
    }

    EKind KindOf(size_t p) const
    {
        const SPartition& partition = ModelPartition(p);
        if (partition.GetKinds().GetPrimarySpecs().Size() == 0 || partition.GetKinds().GetPrimarySpecs().At(0).GetType().IsAny())
            return KIND_PLAIN;
        if (PianoType(p))
            return KIND_PIANO;
        if (SpecOf(p, Orsk::FileStream::kTypeSample))
            return KIND_SAMPLE;
        return KIND_IMAGE;
    }

    // The partition's first kind of that type; null when it has none.
    const Orsk::Product::CFileSpec* SpecOf(size_t p, const STypeCode& type) const
    {
        for (const auto& spec : ModelPartition(p).GetKinds().GetPrimarySpecs()) {
            if (spec->GetType() == type)
                return spec.get();
        }
        return nullptr;
    }

    // The piano kind the partition stores: its main one, else the older USP file. Pedal and
    // pipe sounds are made like pianos: their data starts with a piano sound's header, which
    // is where the instrument reads their format.
    std::optional<STypeCode> PianoType(size_t p) const
    {
        for (const STypeCode& type : {Orsk::FileStream::kTypePiano, STypeCode(Orsk::FileStream::kExtUSP),
                                      Orsk::FileStream::kTypePedal, Orsk::FileStream::kTypePipe})
            if (SpecOf(p, type))
                return type;
        return std::nullopt;
    }

    size_t Longest(size_t p) const
    {
        const uint32_t limit = m_profile.partitions[p].maxNameLength;
        return limit == 0 ? kProgramNameLimit : std::min<size_t>(limit, kProgramNameLimit);
    }

    size_t Room(size_t p) const
    {
        size_t room = 0;
        for (const SBankProfile& bank : m_profile.partitions[p].banks)
            room += bank.size;
        return room;
    }

    bool Duplicates(size_t p) const
    {
        return m_profile.partitions[p].Flag(SPartitionProfile::FLAG_DUPLICATE_NAMES) && !m_model.HasUniqueFileNames();
    }

    // Where the model files a sound of this container, or the wished place when it keeps
    // stored places; then the first free location from there on. A sound the model files
    // stays in its bank, where the instrument would put it back: none when that is full.
    SFileKey Place(size_t p, const STypeCode& type, int32_t category, int32_t bank, int32_t location)
    {
        int newBank = bank;
        int newLocation = location;
        if (m_model.GetConvert().Convert(type, Orsk::FileStream::CUlvoFileStreamBase::STREAM_MBIN, category, bank,
                                         location, &newBank, &newLocation) != 0)
            return FreeFrom(p, bank, location);
        return FreeIn(p, newBank, newLocation);
    }

    SFileKey FreeIn(size_t p, int32_t bank, int32_t location)
    {
        const auto& banks = m_profile.partitions[p].banks;
        if (bank < 0 || bank >= static_cast<int32_t>(banks.size()))
            return {-1, -1};
        const auto size = static_cast<int32_t>(banks[bank].size);
        for (int32_t l = 0; l < size; ++l) {
            const int32_t at = (std::max(location, 0) + l) % size;
            if (m_taken[p].insert({bank, at}).second)
                return {bank, at};
        }
        return {-1, -1};
    }

    SFileKey FreeFrom(size_t p, int32_t bank, int32_t location)
    {
        const auto& banks = m_profile.partitions[p].banks;
        const int32_t bankCount = static_cast<int32_t>(banks.size());
        bank = std::clamp(bank, 0, bankCount - 1);
        location = std::max(location, 0);
        for (int32_t tries = 0; tries < bankCount; ++tries, location = 0) {
            const int32_t b = (bank + tries) % bankCount;
            for (int32_t l = location; l < static_cast<int32_t>(banks[b].size); ++l) {
                if (m_taken[p].insert({b, l}).second)
                    return {b, l};
            }
        }
        return {-1, -1};
    }

    // The first free place from there on that the model keeps for a file of the kind sent
    // back from the computer (some models move places of their older layouts); when none is
    // left after it, the first from the partition's start.
    SFileKey KeptFrom(size_t p, const STypeCode& type, int32_t bank, int32_t location)
    {
        const SFileKey key = KeptAfter(p, type, bank, location);
        return key.bank < 0 ? KeptAfter(p, type, 0, 0) : key;
    }

    SFileKey KeptAfter(size_t p, const STypeCode& type, int32_t bank, int32_t location)
    {
        const auto& banks = m_profile.partitions[p].banks;
        for (int32_t b = std::min<int32_t>(bank, static_cast<int32_t>(banks.size()) - 1);
             b < static_cast<int32_t>(banks.size()); ++b, location = 0) {
            for (int32_t l = location; l < static_cast<int32_t>(banks[b].size); ++l) {
                int newBank = b;
                int newLocation = l;
                if (m_model.GetConvert().Convert(type, Orsk::FileStream::CUlvoFileStreamBase::STREAM_MBIN, -1, b, l,
                                                 &newBank, &newLocation) == 0 &&
                    (newBank != b || newLocation != l))
                    continue;
                if (m_taken[p].insert({b, l}).second)
                    return {b, l};
            }
        }
        return {-1, -1};
    }

    void Store(size_t p, const SFileKey& key, SStoredFile file)
    {
        if (key.bank < 0)
            return;
        file.time = kFirstTime + (m_nextSeed - m_choices.firstSeed) * 86400u;
        file.size = static_cast<uint32_t>(file.data.size());
        // An instrument holds no more than its partition's blocks take: a file past them is
        // left out, as the instrument itself would refuse it, and no program plays it.
        const SPartitionProfile& partition = m_profile.partitions[p];
        if (partition.BlocksFor(file.size) > FreeBlocks(partition))
            return;
        if (ModelPartition(p).GetFlags().soundPartition)
            m_sounds[p].push_back(key);
        m_profile.partitions[p].content.push_back({key, std::move(file)});
    }

    // The bank a sound of this kind and category stored at bank goes to, when the model
    // files it within the partition; none otherwise.
    std::optional<int32_t> FiledBank(size_t p, const STypeCode& type, int32_t category, int32_t bank)
    {
        int newBank = bank;
        int newLocation = 0;
        if (m_model.GetConvert().Convert(type, Orsk::FileStream::CUlvoFileStreamBase::STREAM_MBIN, category, bank, 0,
                                         &newBank, &newLocation) != 0)
            newBank = bank;
        if (newBank < 0 || newBank >= static_cast<int32_t>(m_profile.partitions[p].banks.size()))
            return std::nullopt;
        return newBank;
    }

    void AddPianos(size_t p)
    {
        const auto names = m_choices.names(p, Demo::NAMES_PIANO, Longest(p), Duplicates(p), Room(p));
        const int major = MajorPianoVersion(p);
        const STypeCode type = *PianoType(p);
        // The bank bytes that file pianos into different banks of the partition.
        std::vector<uint8_t> bankBytes;
        std::set<int32_t> filed;
        for (int32_t byte = 0; byte < 32 && bankBytes.size() < 3; ++byte) {
            const auto bank = FiledBank(p, type, -1, byte);
            if (bank && filed.insert(*bank).second)
                bankBytes.push_back(static_cast<uint8_t>(byte));
        }
        for (size_t i = 0; i < names.size() && !bankBytes.empty(); ++i) {
            Demo::SDemoPiano piano;
            piano.major = major;
            const size_t slot = m_choices.slot(p, i);
            piano.bank = bankBytes[slot % bankBytes.size()];
            piano.seed = ++m_nextSeed;
            const SFileKey key = Place(p, type, -1, piano.bank,
                                       static_cast<int32_t>(slot / bankBytes.size()));
            piano.location = static_cast<uint8_t>(key.location);
            SStoredFile file;
            file.name = names[i];
            file.typeCode = TypeCode(type);
            file.fileVersion = Demo::PianoVersion(piano);
            file.data = Demo::PianoData(piano);
            Store(p, key, std::move(file));
        }
    }

    // The newest piano format the partition takes.
    int MajorPianoVersion(size_t p) const
    {
        if (TakesFormat4Pianos(m_modelKey))
            return 4;
        int major = 5;
        for (const auto& spec : ModelPartition(p).GetKinds().GetPrimarySpecs()) {
            if (spec->GetType() == Orsk::FileStream::kTypePiano && spec->GetMaxVersion() >= 600)
                major = 6;
        }
        return major;
    }

    void AddSamples(size_t p)
    {
        const auto names = m_choices.names(p, Demo::NAMES_SAMPLE, Longest(p), Duplicates(p), Room(p));
        const int variant = SampleVariant(*SpecOf(p, Orsk::FileStream::kTypeSample));
        for (size_t i = 0; i < names.size(); ++i) {
            Demo::SDemoSample sample;
            sample.variant = variant;
            sample.name = wxString::From8BitData(names[i].c_str());
            sample.seed = ++m_nextSeed;
            Demo::SDemoSampleData coded;
            // The next category the model files within the partition.
            for (size_t c = 0; c < std::size(kSampleCategories); ++c) {
                const SCategory& category = kSampleCategories[(i + c) % std::size(kSampleCategories)];
                sample.category = category.category;
                sample.subCategory = category.subCategory;
                coded = Demo::SampleData(sample);
                if (FiledBank(p, Orsk::FileStream::kTypeSample, coded.category, static_cast<int32_t>(i % 3)))
                    break;
            }
            const size_t slot = m_choices.slot(p, i);
            const SFileKey key = Place(p, Orsk::FileStream::kTypeSample, coded.category,
                                       static_cast<int32_t>(slot % 3), static_cast<int32_t>(slot / 3));
            SStoredFile file;
            file.name = names[i];
            file.typeCode = TypeCode(Orsk::FileStream::kTypeSample);
            file.fileVersion = coded.version;
            file.category = coded.category;
            file.data = coded.data;
            Store(p, key, std::move(file));
        }
    }

    // The sounds a file of the partition plays: one for each slot of the model's layout,
    // else one of any sound partition when the partition's files carry dependencies.
    std::vector<SDepSpec> SoundsFor(size_t p, size_t index) const
    {
        std::vector<size_t> sources;
        const auto& layout = ModelPartition(p).GetBankLayout();
        for (uint32_t e = 0; e < layout.entryCount; ++e) {
            const auto& names = layout.entries[e].names;
            for (size_t n = 0; n < names.size(); ++n) {
                const size_t source = PartitionIndex(names[(index + n) % names.size()]);
                if (source < m_profile.partitions.size() && m_sounds.count(source)) {
                    sources.push_back(source);
                    break;
                }
            }
        }
        if (sources.empty() && m_profile.partitions[p].Flag(SPartitionProfile::FLAG_DEPENDENCIES) &&
            !m_sounds.empty())
            sources.push_back(std::next(m_sounds.begin(), static_cast<std::ptrdiff_t>(index % m_sounds.size()))->first);
        std::vector<size_t> soundsPerSlot;
        for (const size_t source : sources)
            soundsPerSlot.push_back(m_sounds.at(source).size());
        std::vector<SDepSpec> sounds;
        for (const Demo::SSoundPick& pick : m_choices.sounds(index, soundsPerSlot)) {
            const std::vector<SFileKey>& keys = m_sounds.at(sources.at(pick.slot));
            const SFileKey& key = keys.at(pick.sound);
            sounds.emplace_back(static_cast<int32_t>(sources[pick.slot]), key.bank, key.location);
            if (m_profile.FileTransferVersion() < kFirstVersionWithPlaces)
                NameTheSound(sounds.back(), key);
        }
        return sounds;
    }

    // Before the protocol carried a dependency's place, programs named their sounds by name.
    void NameTheSound(SDepSpec& sound, const SFileKey& key) const
    {
        for (const SPlacedFile& placed : m_profile.partitions[static_cast<size_t>(sound.partition)].content) {
            if (placed.key.bank == key.bank && placed.key.location == key.location) {
                sound.depType = SDepSpec::DEP_BY_NAME;
                sound.bank = -1;
                sound.location = -1;
                sound.SetName(placed.file.name.c_str());
                return;
            }
        }
    }

    size_t PartitionIndex(const wxString& name) const
    {
        for (size_t p = 0; p < m_profile.partitions.size(); ++p) {
            if (wxString::From8BitData(m_profile.partitions[p].name.c_str()) == name)
                return p;
        }
        return m_profile.partitions.size();
    }

    Demo::EDemoNames NamesOf(size_t p) const
    {
        const wxString name = ModelPartition(p).GetName();
        if (name == "Program" || name == "Performance")
            return Demo::NAMES_PROGRAM;
        if (!ModelPartition(p).GetFlags().backedUp || name == "Settings" || name == "System" || name == "Live")
            return Demo::NAMES_OTHER;
        return Demo::NAMES_PRESET;
    }

    void AddImages(size_t p)
    {
        const SPartitionProfile& partition = m_profile.partitions[p];
        const auto names = m_choices.names(p, NamesOf(p), Longest(p), Duplicates(p), Room(p));
        const STypeCode type = ModelPartition(p).GetKinds().GetPrimarySpecs().At(0).GetType();
        // A unit that converts older programs holds them in the format it converts to.
        const uint32_t format = partition.convertedVersion ? partition.convertedVersion : 100;
        const int32_t bankCount = static_cast<int32_t>(partition.banks.size());
        const int32_t perBank = std::max<int32_t>(1, static_cast<int32_t>(names.size()) / std::min(bankCount, 2) + 1);
        for (size_t i = 0; i < names.size(); ++i) {
            const uint32_t seed = ++m_nextSeed;
            const std::vector<SDepSpec> sounds = SoundsFor(p, i);
            const Demo::SDemoImage image = Demo::ProgramImage(TypeCode(type), format, seed, sounds);
            // The first bank opens full, the next ones hold the rest.
            const auto slot = static_cast<int32_t>(m_choices.slot(p, i));
            const SFileKey key = KeptFrom(p, type, slot / perBank, slot % perBank);
            SStoredFile file;
            file.name = names[i];
            file.typeCode = TypeCode(type);
            file.fileVersion = image.version;
            file.data = image.data;
            file.dependencies = sounds;
            Store(p, key, std::move(file));
        }
    }

    void AddPlainFiles(size_t p)
    {
        const auto names = m_choices.names(p, Demo::NAMES_OTHER, Longest(p), Duplicates(p), Room(p));
        for (size_t i = 0; i < names.size(); ++i) {
            const uint32_t seed = ++m_nextSeed;
            SStoredFile file;
            file.name = names[i];
            file.typeCode = TypeCode(STypeCode("bin"));
            file.fileVersion = 100;
            file.data = Demo::PlainData(256 + 64 * static_cast<uint32_t>(i), seed);
            Store(p, FreeFrom(p, 0, static_cast<int32_t>(m_choices.slot(p, i))), std::move(file));
        }
    }

    SInstrumentProfile& m_profile;
    CProductBase& m_model;
    std::string_view m_modelKey;
    const Demo::SContentChoices& m_choices;
    uint32_t m_nextSeed;
    std::map<size_t, std::set<SFileKey>> m_taken;
    // The places of the sounds stored so far, by partition.
    std::map<size_t, std::vector<SFileKey>> m_sounds;
};

} // namespace

void AddDemoContent(SInstrumentProfile& profile, std::string_view modelKey)
{
    AddContent(profile, modelKey, Demo::SContentChoices());
}

void AddContent(SInstrumentProfile& profile, std::string_view modelKey, const Demo::SContentChoices& choices)
{
    Orsk::Product::CFactory factory;
    factory.AllowGenericProduct(true);
    const Orsk::Product::SCaps caps = Demo::CapsOf(profile);
    if (factory.Select(caps) != Orsk::Product::FACTORY_CREATED || !factory.GetProduct())
        return;
    CDemoFiller(profile, *factory.GetProduct(), modelKey, choices).Fill();
}

} // namespace Sim

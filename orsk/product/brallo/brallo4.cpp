/*
 * Describes the Brallo 4 as a set of partitions and converts sounds from containers into its piano
 * and sample banks. The constructor adds the two sound partitions first, and the program, synth
 * and piano presets then point at them as dependencies. It also keeps a pointer to the sample
 * library, which NeedsSampleConversion asks before it looks into a file. Convert sends pianos
 * through a shared bank map, while samples are placed by their category through SampleBank.
 */
#include "orsk/product/brallo/brallo4.h"


#include "orsk/codec/scategory.h"
#include "orsk/filestream/filetypes.h"
#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/bank/samplefileformat.h"
#include "orsk/product/bank/samplelibrarybanks.h"
#include "orsk/product/bank/storedsoundbanks.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/scategorydef.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpaged.h"
#include "orsk/product/partition/spartitionpianov6.h"
#include "orsk/product/partition/spartitionsamplibv4.h"
#include "orsk/product/partition/spartitionsettings.h"
#include "orsk/product/partition/spartitionusere2p.h"

namespace Orsk::Product {

namespace {

// The synth preset partition; it names a default category for new presets (none).
class CSynthPresetUB4 : public SPartitionUserE2P {
public:
    using SPartitionUserE2P::SPartitionUserE2P;

    const Codec::SCategory& GetDefaultCategory() const { return m_defaultCategory; }

private:
    Codec::SCategory m_defaultCategory;
};

// Programs and synth presets share this table, so an edit affects both partitions.
const SCategoryDef kBrallo4ProgramCategories[] = {
    {9, "Piano Acoustic"}, {23, "Piano Electric"}, {7, "Organ/Acc"}, {2, "Wind/Brass"},
    {47, "Wind/Brass Solo"}, {11, "Strings"}, {48, "Strings Solo"}, {42, "Guitar/Plucked"},
    {3, "Tuned Perc"}, {13, "Choir/Vocal"}, {1, "Bass"}, {44, "Synth Bass"},
    {52, "Synth Brass"}, {6, "Synth Lead"}, {45, "Synth Classic"}, {46, "Synth Pad"},
    {51, "Synth Piano"}, {49, "Synth Strings"}, {30, "Seq/Arp"}, {50, "Mellotron"},
    {41, "Combi"}, {40, "Misc"}, {14, "User"}, {17, "<None>"},
};

const SCategoryDef kOrganCategories[] = {{18}, {20}, {19}, {26}, {17}};

const SCategoryDef kPianoCategories[] = {{21}, {22}, {23}, {27}, {40}, {24, "Digital"}};

// The first bank of exactly that category and sub-category, else the first of category 0.
int SampleBank(int category, int subCategory)
{
    // A table entry packs the category into its upper 16 bits and the sub-category into the lower
    // 16: 0x00020003 means category 2, sub-category 3. A negative argument can match nothing, as
    // both halves are compared as non-negative numbers.
    const auto table = GetSampleLibraryBankTable();
    for (size_t bank = 0; bank < table.size(); ++bank) {
        if (static_cast<int>(table[bank] >> 16) == category &&
            static_cast<int>(table[bank] & 0xFFFF) == subCategory) {
            return static_cast<int>(bank);
        }
    }
    // The fallback ignores the sub-category and takes the first entry whose upper half is 0. It
    // needs its own loop, because an exact match further down the table must win over an earlier
    // category 0 entry.
    for (size_t bank = 0; bank < table.size(); ++bank) {
        if ((table[bank] >> 16) == 0) {
            return static_cast<int>(bank);
        }
    }
    // Without a category 0 entry the last bank is used; an empty table gives -1.
    return static_cast<int>(table.size()) - 1;
}

// Describes slots that all draw on one partition, lettered by the label style. The partition is
// borrowed, so it must outlive the layout's owner.
SPartition::SLayout Layers(SPartition* sounds, int32_t count)
{
    SPartition::SLayout layers;
    layers.dependency1 = sounds;
    layers.slotCount = count;
    layers.mode = SPartition::LAYOUT_MODE_COMBINED;
    layers.slotNoun = "Layer";
    layers.labelStyle = SPartition::LABELS_LETTERS;
    return layers;
}

} // namespace

CBrallo4::CBrallo4(const SCaps& caps) : CBralloStageBase("Ulvo Brallo 4", caps)
{
    SetOSVersions(90, 100, kNoMaxOSVersion);
    SetBackupKind("ub4b", "Ulvo Brallo 4 Backup");

    // Kinds and flags are set before std::move gives the partition away; afterwards this pointer
    // is null.
    auto samples = std::make_unique<SPartitionSampLibV4>();
    samples->AddConvertibleSampleKind();
    samples->AddConvertibleSample3Kind();
    samples->GetFlags().categoryBanks = true;
    samples->GetFlags().categoriesSettable = false;
    const SSoundPartitions sounds =
        AddSoundPartitions(std::make_unique<SPartitionPianoV6>(), true, std::move(samples));
    // Borrowed from the partition handed over above, for later use in NeedsSampleConversion.
    m_sampleLibrary = sounds.sampleLibrary;

    // Programs in pages of eight: 11 to 18, 21, ...
    auto& program = AddNewPartition<SPartitionPaged>(3, "Program", "program",
                                                     CFileSpec(FileStream::STypeCode("ub4p")), 8);
    // The slots are added one by one because they alternate between two partitions, which the
    // single dependency set by Layers cannot express.
    program.SetBundle({true, "Program Bundle", "ub4pbundle"});
    // The order of the pairs is the order in which the slots are added. The first pair spells out
    // its type so that the list's element type can be deduced; bare braces alone would not supply
    // one.
    for (const auto& [label, dependency] :
         {std::pair<const char*, SPartition*>{"Piano A", sounds.piano},
          {"Synth A", sounds.sampleLibrary},
          {"Piano B", sounds.piano},
          {"Synth B", sounds.sampleLibrary},
          {"Synth C", sounds.sampleLibrary}}) {
        program.AddBankEntry(*dependency, label);
    }
    AddCategories(program, kBrallo4ProgramCategories);

    auto& synth = AddNewPartition<CSynthPresetUB4>(4, "Synth Preset", "synth preset",
                                                   CFileSpec(FileStream::STypeCode("ub4y")));
    AddCategories(synth, kBrallo4ProgramCategories);
    // Three layers taken from the sample library, against two from the piano partition for piano
    // presets below.
    synth.SetBankLayout({true, "Synth Preset Bundle", "ub4ybundle"}, Layers(sounds.sampleLibrary, 3));

    auto& organ = AddNewPartition<SPartitionUserE2P>(5, "Organ Preset", "organ preset",
                                                     CFileSpec(FileStream::STypeCode("ub4o")));
    AddCategories(organ, kOrganCategories);

    auto& piano = AddNewPartition<SPartitionUserE2P>(6, "Piano Preset", "piano preset",
                                                     CFileSpec(FileStream::STypeCode("ub4n")));
    AddCategories(piano, kPianoCategories);
    piano.SetBankLayout({true, "Piano Preset Bundle", "ub4nbundle"}, Layers(sounds.piano, 2));

    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode("ub4l")));
    auto& settings = AddNewPartition<SPartitionSettings>("Settings", CFileSpec(FileStream::STypeCode("ub4t")));
    // A second type code joins the one given at construction, so this partition holds two kinds of
    // file and mixedKindsDownload is switched on for it.
    settings.GetKinds().GetPrimarySpecs().Add(CFileSpec(FileStream::STypeCode("ub4g")));
    settings.GetFlags().mixedKindsDownload = true;
    AddNewPartition<SPartitionNative>("E2P FFS");
}

CProductBase::ELibraryBanksResult CBrallo4::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(PIANO_LISTS_OSTRA2, kind, bank, keys);
}

bool CBrallo4::HasUniqueFileNames() const
{
    return true;
}

bool CBrallo4::SupportsSampleConversion() const
{
    return true;
}

bool CBrallo4::HasRequiredOSBuild() const
{
    return true;
}

bool CBrallo4::NeedsSampleConversion(const wxString& path) const
{
    // The extension is compared exactly, as the Ostra 2 does.
    if (!m_sampleLibrary->GetKinds().IsConvertibleFile(path)) {
        return false;
    }
    const unsigned format = PeekSampleFormat(path);
    // Formats 1 to 4 need conversion; 0 and anything from 5 up do not.
    return format >= 1 && format <= 4;
}

CProductBase::EVariantResult CBrallo4::ApplyVariant(uint16_t variant)
{
    // The variant is unsigned, so this covers exactly 0 and 1. Variant 3 gets the wide range below
    // like variant 2, but is reported as unknown.
    if (variant <= 1) {
        SetKeyRange(29, 101);
        return VARIANT_APPLIED;
    }
    SetKeyRange(21, 108);
    return variant == 2 ? VARIANT_APPLIED : VARIANT_UNKNOWN;
}

const SBundleSettings& CBrallo4::GetBundleSettings() const
{
    // These settings do not depend on the content version, so one constant object serves every
    // instance; it is built on the first call and the reference stays valid until the program
    // ends.
    static const SBundleSettings kSettings{true, 0};
    return kSettings;
}

int CBrallo4::Convert(const FileStream::STypeCode& type, int streamType, int category, int bank,
                      int location, int* newBank, int* newLocation)
{
    // Pianos go by their stored bank and ignore the category, whereas samples below go by
    // category.
    if (type == FileStream::kTypePiano) {
        return ConvertStoredPiano(kOstraPianoBankMap, type, streamType, bank, location, newBank,
                                  newLocation);
    }
    // A result of 1 leaves both outputs untouched, so callers must test the result before reading
    // them.
    if (type != FileStream::kTypeSample || streamType != FileStream::CUlvoFileStreamBase::STREAM_MBIN) {
        return 1;
    }
    // The stored location is kept only if the bank stays the same, since it has no meaning in
    // another bank. A sample from bank 6, location 12, keeps 12 if its category leads to bank 6,
    // and gets -1 if it leads to bank 2.
    const Codec::SCategory sound = Codec::SplitCategoryCode(category);
    *newBank = SampleBank(sound.category, sound.subCategory);
    *newLocation = *newBank == bank ? location : -1;
    return 0;
}

} // namespace Orsk::Product

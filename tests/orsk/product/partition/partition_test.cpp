/*
 * Pins down the fixed traits of each partition class and the behaviour they share: file-kind
 * checks, extensions and filters, text formatting, categories, location mapping, icons and the
 * features handed to the views. A table of factories drives the trait test, and the other tests
 * build partitions directly. State set on a partition, such as categories, a location table or a
 * bank layout, changes what later calls return, so setup order matters within a test. Linking a
 * program to its sound partitions also changes those partitions, which the feature test relies on.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "orsk/filemanager/view/viewrecords/eicon.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "orsk/product/partition/categorynames.h"
#include "orsk/product/partition/filespecsamplib.h"
#include "orsk/product/partition/spartitionflash.h"
#include "orsk/product/partition/spartitionhiddene2p.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpedal.h"
#include "orsk/product/partition/spartitionpianov5.h"
#include "orsk/product/partition/spartitionpianov6.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionromflash.h"
#include "orsk/product/partition/spartitionsamplibv1.h"
#include "orsk/product/partition/spartitionsamplibv2.h"
#include "orsk/product/partition/spartitionsamplibv3.h"
#include "orsk/product/partition/spartitionsamplibv4.h"
#include "orsk/product/partition/spartitionsettings.h"
#include "orsk/product/partition/spartitionusere2p.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/widget/records/sfilefilter.h"
#include "tests/orsk/product/partitiondescription.h"

using namespace Orsk::Product;
using Orsk::FileManager::View::IFormatter;
using Orsk::FileManager::View::SPartitionFeatures;
using Orsk::FileStream::STypeCode;
using Sorvel::Test::CheckCodes;
using Sorvel::Test::Extensions;
using Sorvel::Test::FlagRow;

namespace {

const CFileSpec kProgramSpec("ul5p", STypeCode("ul5p"));

// One expected row per partition class. It holds a factory instead of an object, so the test
// builds a fresh partition that no earlier call has altered.
struct SKind {
    const char* kind;
    std::function<std::unique_ptr<SPartition>()> make;
    int32_t id;
    const char* name;
    const char* noun;
    // The primary specs' extensions in list order, joined by blanks; a repeated extension stays
    // repeated, as in "upno upno" for the two version ranges of PianoV6.
    const char* extensions;
    // Compared as a whole vector, so the order of the checks counts as well as their presence.
    std::vector<int32_t> checks;
    // All flags as one string of sixteen columns, in the order FlagRow writes them. A new or moved
    // flag in that helper shifts the columns of every row here and of the null partition's test.
    const char* flags;
};

const std::vector<SKind>& Kinds()
{
    using C = CCheck;
    // Built once, on the first call, and shared afterwards; the lambdas run only when a test calls
    // make.
    static const std::vector<SKind> kinds = {
        {"base", [] { return std::make_unique<SPartition>(5, "Base", "file"); }, 5, "Base", "file", "", {},
         "0 0 1 0 0 1 0 0 1 1 1 0 0 0 0 0"},
        {"Flash", [] { return std::make_unique<SPartitionFlash>(6, "Flash", "drum", kProgramSpec); }, 6,
         "Flash", "drum", "ul5p", {C::CHECK_FILE_STATUS}, "0 0 1 0 0 1 0 0 1 1 1 0 0 0 0 0"},
        {"Native", [] { return std::make_unique<SPartitionNative>("E2P FFS"); }, 13, "E2P FFS", "file", "*", {},
         "1 0 1 0 0 1 0 0 1 1 1 0 0 0 0 1"},
        {"ROMFlash", [] { return std::make_unique<SPartitionROMFlash>(6, "Rom", "drum", kProgramSpec); }, 6,
         "Rom", "drum", "ul5p", {C::CHECK_FILE_STATUS, C::CHECK_FILE_COUNT_NON_ZERO},
         "0 0 1 0 0 0 0 0 0 1 1 0 0 0 0 0"},
        {"Pedal", [] { return std::make_unique<SPartitionPedal>(); }, 10, "Piano Pedal", "file", "updl",
         {C::CHECK_FILE_STATUS, C::CHECK_FILE_COUNT_NON_ZERO}, "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0"},
        {"Piano", [] { return std::make_unique<SPartitionPiano>(CFileSpec("usp", STypeCode("usp"))); }, 0,
         "Piano", "piano", "usp", {C::CHECK_FILE_STATUS}, "0 1 0 0 0 0 1 0 0 0 1 0 1 0 0 0"},
        {"PianoV5", [] { return std::make_unique<SPartitionPianoV5>(); }, 0, "Piano", "piano", "upno",
         {C::CHECK_FILE_STATUS}, "0 1 0 0 0 0 1 0 0 0 1 0 1 0 0 0"},
        {"PianoV6", [] { return std::make_unique<SPartitionPianoV6>(); }, 0, "Piano", "piano", "upno upno",
         {C::CHECK_FILE_STATUS}, "0 1 0 0 0 0 1 0 0 0 1 0 1 0 0 0"},
        {"SampLib", [] { return std::make_unique<SPartitionSampLib>(CFileSpec("usmp", STypeCode("usmp"))); },
         1, "Samp Lib", "sample", "usmp", {C::CHECK_FILE_STATUS}, "0 1 0 0 0 0 0 1 0 0 1 0 1 0 0 1"},
        {"SampLibV1", [] { return std::make_unique<SPartitionSampLibV1>(); }, 1, "Samp Lib", "sample", "usmp",
         {C::CHECK_FILE_STATUS}, "0 1 0 0 0 0 0 1 0 0 1 0 1 0 0 1"},
        {"SampLibV2", [] { return std::make_unique<SPartitionSampLibV2>(); }, 1, "Samp Lib", "sample", "usmp",
         {C::CHECK_FILE_STATUS}, "0 1 0 0 0 0 0 1 0 0 1 0 1 0 0 1"},
        {"SampLibV3", [] { return std::make_unique<SPartitionSampLibV3>(); }, 1, "Samp Lib", "sample", "usmp3",
         {C::CHECK_FILE_STATUS}, "0 1 0 0 0 0 0 1 0 1 1 0 1 0 0 1"},
        {"SampLibV4", [] { return std::make_unique<SPartitionSampLibV4>(); }, 1, "Samp Lib", "sample", "usmp4",
         {C::CHECK_FILE_STATUS}, "0 1 0 0 0 0 0 1 0 1 1 0 1 0 0 1"},
        {"UserE2P", [] { return std::make_unique<SPartitionUserE2P>(4, "Synth", "synth", kProgramSpec); }, 4,
         "Synth", "synth", "ul5p", {C::CHECK_FILE_STATUS}, "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0"},
        {"Program", [] { return std::make_unique<SPartitionProgram>(kProgramSpec); }, 2, "Program", "program",
         "ul5p", {C::CHECK_FILE_STATUS}, "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0"},
        {"HiddenE2P", [] { return std::make_unique<SPartitionHiddenE2P>(12, "Hid", kProgramSpec); }, 12, "Hid",
         "file", "ul5p", {}, "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0"},
        {"Live", [] { return std::make_unique<SPartitionLive>(CFileSpec("ul5l", STypeCode("ul5l"))); }, 8,
         "Live", "file", "ul5l", {}, "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0"},
        {"Settings",
         [] { return std::make_unique<SPartitionSettings>("Settings", CFileSpec("ul5t", STypeCode("ul5t"))); },
         9, "Settings", "file", "ul5t", {}, "0 1 1 0 0 0 0 0 0 0 1 0 0 0 1 0"},
    };
    return kinds;
}

} // namespace

TEST(PartitionKinds, IdsNounsKindsChecksAndFlags)
{
    for (const SKind& kind : Kinds()) {
        SCOPED_TRACE(kind.kind);
        const auto partition = kind.make();
        EXPECT_EQ(partition->GetId(), kind.id);
        EXPECT_EQ(partition->GetName(), kind.name);
        EXPECT_EQ(partition->GetDisplayName(), kind.name);
        EXPECT_EQ(partition->GetItemNoun(), kind.noun);
        EXPECT_EQ(Extensions(partition->GetKinds().GetPrimarySpecs()), kind.extensions);
        // Convertible kinds are opt-in: a partition starts without them until one of the
        // AddConvertible calls is made.
        EXPECT_TRUE(partition->GetKinds().GetConvertibleSpecs().IsEmpty());
        EXPECT_EQ(CheckCodes(partition->GetChecks()), kind.checks);
        EXPECT_EQ(FlagRow(partition->GetFlags()), kind.flags);
        EXPECT_FALSE(partition->CanSetCategory()); // no categories yet
        // These nouns come from links between partitions, so they stay empty until a bank layout
        // or bank entry connects two of them.
        EXPECT_TRUE(partition->GetNouns().GetSingular().empty() && partition->GetNouns().GetSingularAlt().empty());
    }
}

TEST(PartitionKinds, KindChecksMapToFileLayerResults)
{
    // PianoV6 carries two specs of one type, which is why both 550 and 650 pass below while 700
    // fits neither.
    const SPartitionPianoV6 piano;
    const SPartitionSampLibV2 samples;
    // V2 and V4 share the type code "usmp" and differ in versions: V2 takes 299 but not 300, V4
    // takes 450 but not 350. Only V2 also takes 0xFFFFFFFF.
    const SPartitionSampLibV4 samples4;
    const SPartitionNative native("Piano (Native)");
    const STypeCode upno("upno");
    const STypeCode usmp("usmp");
    // The rows refer to the partitions above instead of copying them, so those objects have to
    // outlive the table.
    const struct {
        const SPartition& partition;
        STypeCode type;
        uint32_t version;
        SPartition::ECheckResult result;
    } rows[] = {
        {piano, upno, 650, SPartition::CHECK_ACCEPTED},
        {piano, upno, 550, SPartition::CHECK_ACCEPTED},
        {piano, upno, 700, SPartition::CHECK_VERSION_OUT_OF_RANGE},
        {piano, upno, 0xFFFFFFFF, SPartition::CHECK_VERSION_OUT_OF_RANGE},
        {piano, usmp, 650, SPartition::CHECK_NOT_ACCEPTED},
        {samples, usmp, 0xFFFFFFFF, SPartition::CHECK_ACCEPTED}, // samples without a version
        {samples, usmp, 299, SPartition::CHECK_ACCEPTED},
        {samples, usmp, 300, SPartition::CHECK_VERSION_OUT_OF_RANGE},
        {samples4, usmp, 450, SPartition::CHECK_ACCEPTED},
        {samples4, usmp, 350, SPartition::CHECK_VERSION_OUT_OF_RANGE},
        {samples4, usmp, 0xFFFFFFFF, SPartition::CHECK_VERSION_OUT_OF_RANGE},
        {native, upno, 0, SPartition::CHECK_NOT_ACCEPTED}, // "*" answers only a "*" query
        {native, STypeCode::Any(), 0, SPartition::CHECK_ACCEPTED},
    };
    // A known type with a refused version must give a different result from an unknown type, so
    // the rows check the exact code and not just success or failure.
    for (const auto& row : rows) {
        EXPECT_EQ(row.partition.GetKinds().CheckTypeAndVersion(row.type, row.version), row.result)
            << row.partition.GetName() << " " << row.type.ToString() << " " << row.version;
    }

    EXPECT_EQ(piano.GetKinds().CheckTypeCode(upno), SPartition::CHECK_ACCEPTED);
    EXPECT_EQ(piano.GetKinds().CheckTypeCode(usmp), SPartition::CHECK_NOT_ACCEPTED);
    EXPECT_EQ(piano.GetKinds().CheckExtension("UPNO"), SPartition::CHECK_ACCEPTED);
    EXPECT_EQ(piano.GetKinds().CheckExtension("usmp"), SPartition::CHECK_NOT_ACCEPTED);
    // The extension is judged apart from the type code: V4 accepts type "usmp" at version 450, but
    // its files are named "usmp4".
    EXPECT_EQ(samples4.GetKinds().CheckExtension("usmp"), SPartition::CHECK_NOT_ACCEPTED);
    EXPECT_EQ(native.GetKinds().CheckExtension("anything"), SPartition::CHECK_NOT_ACCEPTED);
    // The null partition has no specs at all, so the type check refuses without needing a special
    // case in the caller.
    EXPECT_EQ(SPartition::GetNull().GetKinds().CheckTypeCode(upno), SPartition::CHECK_NOT_ACCEPTED);
}

TEST(PartitionKinds, ExtensionForAnInstrumentFile)
{
    const SPartitionPianoV6 piano;
    const SPartitionSampLibV4 samples;
    Orsk::Protocol::FileTransfer::CFile file;
    file.SetType(STypeCode("upno"));
    file.SetVersion(650);
    EXPECT_EQ(piano.GetKinds().GetExtensionForFile(file), "upno");
    file.SetType(STypeCode("usmp"));
    file.SetVersion(450);
    // The extension comes from the matching spec and not from the type code: type "usmp" at
    // version 450 yields "usmp4".
    EXPECT_EQ(samples.GetKinds().GetExtensionForFile(file), "usmp4");
    // An unknown kind gets the partition's main extension.
    file.SetType(STypeCode("xxxx"));
    EXPECT_EQ(samples.GetKinds().GetExtensionForFile(file), "usmp4");
}

// A partition that takes every kind (an instrument of no known model has only such a one)
// names no extension of its own: a file is saved under its own kind's code, so that it goes
// back as that kind, and without extension where the code cannot be one.
TEST(PartitionKinds, AnyKindPartitionSavesAFileUnderItsOwnKind)
{
    const SPartitionNative native("Generic");
    // One unsuitable character drops the whole code instead of being stripped, so "a*b" gives an
    // empty extension and not "ab". Underscore and hyphen are kept, case is preserved, and a
    // two-letter code comes back without padding.
    const struct {
        const char* type;
        const char* extension;
    } cases[] = {
        {"upno", "upno"}, {"usmp", "usmp"}, {"ab", "ab"},   {"U_2-", "U_2-"},
        {"*", ""},        {"a*b", ""},      {"a/b", ""},    {"a.b", ""},
        {"a b", ""},      {"", ""},
    };
    for (const auto& c : cases) {
        Orsk::Protocol::FileTransfer::CFile file;
        file.SetType(STypeCode(c.type));
        file.SetVersion(3);
        EXPECT_EQ(native.GetKinds().GetExtensionForFile(file), c.extension) << c.type;
    }
}

TEST(PartitionKinds, ConvertibleSampleKindsJoinTheFileFilter)
{
    SPartitionSampLibV4 samples;
    // The order of these two calls is the order of the convertible specs, and it carries through
    // to the file filter below.
    samples.AddConvertibleSampleKind();
    samples.AddConvertibleSample3Kind();
    EXPECT_EQ(Extensions(samples.GetKinds().GetConvertibleSpecs()), "usmp usmp3");
    EXPECT_TRUE(samples.GetKinds().IsConvertibleExtension("USMP3"));
    EXPECT_TRUE(samples.GetKinds().IsConvertibleExtension("usmp"));
    // A partition's own extension does not count as convertible, and "usm" shows that a mere
    // prefix of a convertible extension does not match either.
    EXPECT_FALSE(samples.GetKinds().IsConvertibleExtension("usmp4"));
    EXPECT_FALSE(samples.GetKinds().IsConvertibleExtension("usm"));
    // Converted kinds are offered, but not accepted as they are.
    EXPECT_EQ(samples.GetKinds().CheckExtension("usmp3"), SPartition::CHECK_NOT_ACCEPTED);

    const Orsk::Widget::SFileFilter filter = samples.GetFileFilter();
    // This is the wxWidgets wildcard form: the text shown to the user, a bar, then the patterns
    // separated by semicolons. The primary extension comes first and the convertible ones follow
    // in the order they were added.
    EXPECT_EQ(filter.GetWildcard(), "Samp Lib files (*.usmp4;*.usmp;*.usmp3)|*.usmp4;*.usmp;*.usmp3");

    // Two specs of one extension appear once.
    EXPECT_EQ(SPartitionPianoV6().GetFileFilter().GetWildcard(), "Piano files (*.upno)|*.upno");
    // A partition that takes every kind shows every file.
    EXPECT_EQ(SPartitionNative("E2P FFS").GetFileFilter().GetWildcard(), "");
}

TEST(PartitionFormatter, BaseAndOverriddenTexts)
{
    // Each partition is its own formatter, so the table can hold them all through the IFormatter
    // interface and run the same inputs through each.
    const SPartition base(5, "Base", "file");
    const SPartitionPianoV5 piano;
    const SPartitionSampLibV2 samples;
    const SPartitionSampLibV3 samples3;
    // One name is treated in four ways. The base leaves it alone; the piano cuts the version but
    // keeps the blank before it; V2 turns the underscore into a blank; V3 splits at the
    // underscore, giving "Concert" as name and "Grand " as info.
    const struct {
        const IFormatter& formatter;
        const char* location;
        const char* category;
        const char* name;
        const char* info;
    } rows[] = {
        {base, "4", "Undefined", "Concert_Grand 5.1", ""},
        {piano, "4", "Undefined", "Concert_Grand ", ""},
        {samples, "4", "Ensemble Strings", "Concert Grand 5.1", ""},
        {samples3, "4", "Ensemble Strings", "Concert", "Grand "},
    };
    for (const auto& row : rows) {
        // Locations count from zero inside and from one on screen, so 3 is shown as "4".
        EXPECT_EQ(row.formatter.FormatLocation(3), row.location);
        // No categories were added to these partitions, so base and piano have nothing to look up,
        // while the sample libraries name this value without such a list.
        EXPECT_EQ(row.formatter.FormatCategory(0x00090002), row.category);
        EXPECT_EQ(row.formatter.FormatName("Concert_Grand 5.1"), row.name);
        EXPECT_EQ(row.formatter.FormatInfo("Concert_Grand 5.1"), row.info);
        EXPECT_EQ(row.formatter.FormatVersion(510), "5.1");
        // 5632 bytes are exactly 5.5 KB, which is shown as 6.
        EXPECT_EQ(row.formatter.FormatSize(5632), "6 KB");
    }
    // Adding one to the largest 32-bit value wraps round to zero, which is what gets printed.
    EXPECT_EQ(base.FormatLocation(0xFFFFFFFF), "0");
}

TEST(PartitionCategories, SortedWithNoneLastAndNamedByFirstEntry)
{
    SPartitionProgram program(kProgramSpec);
    EXPECT_EQ(program.FormatCategory(1), "Undefined");
    // Added out of name order on purpose, with "None" first, so that the expected list can only
    // come from sorting.
    for (int32_t id : {17, 12, 1, 0}) {
        program.AddCategory(id, GetCategoryName(id));
    }
    program.AddCategory(24, "Electric Piano");
    program.AddCategory(5, "Effects");
    program.AddCategory(30, "Zither"); // sorts after "None" by name, still before it
    program.AddCategory(43, "User");
    program.AddCategory(14, "User");
    program.AddCategory(1, "Bass Two"); // a second entry for id 1
    program.AddCategory(2, "bass");     // lower case sorts after every upper-case letter

    // Entries are ordered by name and, where names are equal, by id: "User" 14 stands before
    // "User" 43. "None" is the exception and stays at the very end, even behind the lower-case
    // "bass".
    const std::vector<SPartition::SCategoryEntry> expected = {
        {0, "Acoustic"}, {1, "Bass"},  {1, "Bass Two"}, {5, "Effects"}, {24, "Electric Piano"},
        {12, "Synth"},   {14, "User"}, {43, "User"},    {30, "Zither"}, {2, "bass"},
        {17, "None"},
    };
    EXPECT_EQ(program.GetCategoryList(), expected);
    // Two entries have id 1, and "Bass" precedes "Bass Two" both as added and as sorted.
    EXPECT_EQ(program.FormatCategory(1), "Bass");
    EXPECT_EQ(program.FormatCategory(17), "None");
    EXPECT_EQ(program.FormatCategory(99), "Undefined");
    EXPECT_EQ(program.FormatCategory(0xFFFFFFFF), "Undefined");

    EXPECT_TRUE(program.CanSetCategory());
    // Three conditions must hold together for a category to be settable: some categories exist,
    // the bank layout does not lock them, and the flag allows it. Each is switched off in turn
    // while the others hold.
    program.GetBankLayout().categoriesLocked = true;
    EXPECT_FALSE(program.CanSetCategory());
    program.GetBankLayout().categoriesLocked = false;
    program.GetFlags().categoriesSettable = false;
    EXPECT_FALSE(program.CanSetCategory());
}

TEST(PartitionCategories, SharedCategoryNames)
{
    // Names are not unique: 2 and 37 are both "Wind", 14 and 43 both "User", so an id cannot be
    // recovered from a name. Within these rows -1 gives an empty name, while -2 and 47 fall back
    // to "Undefined".
    const struct {
        int32_t id;
        const char* name;
    } rows[] = {{0, "Acoustic"},      {2, "Wind"},   {3, "Drum/Perc"},  {10, "Guitar/Plucked"},
                {14, "User"},         {17, "None"},  {25, "Clav/Hps"},  {33, "ClkSync"},
                {36, "Accordion/Harm"}, {37, "Wind"}, {43, "User"},     {46, "Synth Pad"},
                {-1, ""},             {47, "Undefined"}, {-2, "Undefined"}};
    for (const auto& row : rows) {
        EXPECT_EQ(GetCategoryName(row.id), row.name) << row.id;
    }
}

TEST(PartitionLocations, TableMapsTheFirstSixLocations)
{
    SPartitionPiano piano(CFileSpec("upno", STypeCode("upno")));
    // Without a table both directions return their argument unchanged.
    EXPECT_EQ(piano.MapLocation(2), 2u);
    EXPECT_EQ(piano.UnmapLocation(3), 3);

    // Setting the table also turns on hasLocationTable. Entry i holds the mapped value of location
    // i, so 0 becomes 3 and 2 becomes 5.
    piano.SetLocationTable({3, 4, 5, 0, 1, 2});
    EXPECT_TRUE(piano.GetFlags().hasLocationTable);
    // Indexes from 6 upwards pass through untouched, including the two largest values, which must
    // not be used to index the six-entry table.
    const struct {
        uint32_t index;
        uint32_t mapped;
    } rows[] = {{0, 3}, {2, 5}, {3, 0}, {5, 2}, {6, 6}, {100, 100}, {0xFFFFFFFE, 0xFFFFFFFE}, {0xFFFFFFFF, 0xFFFFFFFF}};
    for (const auto& row : rows) {
        EXPECT_EQ(piano.MapLocation(row.index), row.mapped) << row.index;
        if (row.index < 6) {
            // Unmapping has to undo mapping: 2 maps to 5, and 5 must come back as 2. The casts are
            // needed because mapping works on unsigned values and unmapping on signed ones.
            EXPECT_EQ(piano.UnmapLocation(static_cast<int32_t>(row.mapped)), static_cast<int32_t>(row.index));
        }
    }
    EXPECT_EQ(piano.UnmapLocation(7), 7);
    // A negative location is handed back as it is, without reaching the table.
    EXPECT_EQ(piano.UnmapLocation(-1), -1);
}

TEST(PartitionIcons, IconByPartitionId)
{
    using namespace Orsk::FileManager::View;
    // The icon depends on the id alone: each row builds a plain base partition with the same name
    // and noun. Ids without an icon of their own, -1 among them, get ICON_EMPTY.
    const struct {
        int32_t id;
        EIcon icon;
    } rows[] = {{0, ICON_PIANO}, {1, ICON_SAMPLE}, {2, ICON_PROGRAM}, {3, ICON_PERFORMANCE},
                {4, ICON_SYNTH}, {7, ICON_LIST},   {9, ICON_SYSTEM},  {11, ICON_DRAWBAR},
                {5, ICON_EMPTY}, {8, ICON_EMPTY},  {10, ICON_EMPTY},  {13, ICON_EMPTY}, {-1, ICON_EMPTY}};
    for (const auto& row : rows) {
        EXPECT_EQ(SPartition(row.id, "P", "file").GetIcon(), row.icon) << row.id;
    }
    // The numeric values are pinned too, so inserting an icon ahead of these in the enum makes the
    // test fail.
    EXPECT_EQ(ICON_PIANO, 6u);
    EXPECT_EQ(ICON_DRAWBAR, 14u);
}

TEST(PartitionNull, IsAnEmptyPartitionOfIdThirteen)
{
    const SPartition& null = SPartition::GetNull();
    // Each call returns the same object, so callers can recognise the null partition by its
    // address.
    EXPECT_EQ(&null, &SPartition::GetNull());
    // Native partitions use id 13 as well, so the id alone does not identify the null partition.
    EXPECT_EQ(null.GetId(), 13);
    EXPECT_TRUE(null.GetName().empty());
    EXPECT_EQ(null.GetItemNoun(), "file");
    EXPECT_TRUE(null.GetKinds().GetPrimarySpecs().IsEmpty());
    EXPECT_TRUE(null.GetChecks().IsEmpty());
    // The same flags as a plain base partition has.
    EXPECT_EQ(FlagRow(null.GetFlags()), "0 0 1 0 0 1 0 0 1 1 1 0 0 0 0 0");
    EXPECT_EQ(null.FormatCategory(3), "Undefined");
}

namespace {

using FlagBytes = std::array<uint8_t, SPartition::kInstrumentFlagCount>;

// Builds a flag array with the given positions set to 1. The indexes are not checked, so each must
// be below kInstrumentFlagCount.
FlagBytes InstrumentFlags(std::initializer_list<size_t> set)
{
    // The empty braces zero the array; without them the unset flags would hold indeterminate
    // values.
    FlagBytes flags{};
    for (size_t index : set) {
        flags[index] = 1;
    }
    return flags;
}

} // namespace

TEST(PartitionFeatures, FilledFromFlagsProtocolVersionAndInstrumentFlags)
{
    SPartitionSampLibV4 samples;
    SPartitionProgram program(kProgramSpec);
    program.AddCategory(0, "Acoustic");
    SPartitionPianoV6 piano;
    // This must come before the feature calls: it links the program to both sound partitions and
    // gives them "program" as the noun for their users, which the samples report below.
    program.SetBankLayout({}, {&piano, &samples, 1, SPartition::LAYOUT_MODE_NONE, "", SPartition::LABELS_NUMBERS});

    SPartitionFeatures features;
    samples.GetFeatures(InstrumentFlags({}), 6, features);
    // The features keep a pointer to the partition itself as formatter, so the partition must
    // outlive them.
    EXPECT_EQ(features.formatter, &samples);
    EXPECT_FALSE(features.modelFlag1);
    EXPECT_TRUE(features.modelFlag2);
    EXPECT_TRUE(features.searchCategories);
    EXPECT_TRUE(features.modelFlag4);
    EXPECT_FALSE(features.canSetCategory); // no categories
    EXPECT_TRUE(features.protocolAbove3 && features.protocolAbove4);
    EXPECT_FALSE(features.hasDependencies);
    EXPECT_FALSE(features.dualViewAllowed);
    // The samples get this at protocol 6; the piano at protocol 5 and the list at protocol 6 below
    // do not, so both the version and the sort of partition matter.
    EXPECT_TRUE(features.localDependencies);
    EXPECT_EQ(features.itemNoun, "sample");
    EXPECT_EQ(features.singularNoun, "program"); // a sound partition names its users
    EXPECT_EQ(features.pluralNoun, "programs");
    EXPECT_TRUE(features.isSampleLibrary);
    EXPECT_FALSE(features.isPiano || features.isListPartition);
    EXPECT_TRUE(features.soundTransfers);
    EXPECT_FALSE(features.descriptionFlag1 || features.descriptionFlag2);

    // As the views call it: with the instrument's description of the partition.
    Orsk::Protocol::FileTransfer::SPartitionInfo info;
    info.flags[3] = info.flags[7] = info.flags[11] = 1;
    // Starts from a fresh object, so nothing filled in for the samples can make the program's
    // checks pass.
    features = SPartitionFeatures();
    program.GetFeatures(info, 6, features);
    EXPECT_TRUE(features.canSetCategory);
    EXPECT_TRUE(features.hasDependencies);
    EXPECT_FALSE(features.localDependencies);
    EXPECT_TRUE(features.dualViewAllowed);
    EXPECT_EQ(features.singularNoun, "piano/sample");
    EXPECT_EQ(features.pluralNoun, "pianos/samples");
    EXPECT_TRUE(features.descriptionFlag1 && features.descriptionFlag2);

    features = SPartitionFeatures();
    program.GetFeatures(InstrumentFlags({}), 3, features);
    EXPECT_FALSE(features.canSetCategory || features.protocolAbove3 || features.protocolAbove4);
    // The object is reused here without a reset: canSetCategory was false at protocol 3 and must
    // be overwritten with true at 4. "Above 4" is strict, so it stays false.
    program.GetFeatures(InstrumentFlags({}), 4, features);
    EXPECT_TRUE(features.canSetCategory && features.protocolAbove3);
    EXPECT_FALSE(features.protocolAbove4);

    // Partition flags are changed before GetFeatures, since the features are a snapshot taken
    // during that call.
    piano.GetFlags().multiLocationFiles = true;
    piano.GetFeatures(InstrumentFlags({}), 5, features);
    EXPECT_TRUE(features.modelFlag5); // category banks
    EXPECT_TRUE(features.modelFlag6);
    EXPECT_FALSE(features.localDependencies); // protocol below 6
    EXPECT_TRUE(features.isPiano);

    // The class that serves as "Synth" with id 4 is here given id 7, the id that also gets the
    // list icon.
    SPartitionUserE2P list(7, "Set List", "list", kProgramSpec);
    list.GetFeatures(InstrumentFlags({}), 6, features);
    EXPECT_TRUE(features.isListPartition);
    EXPECT_FALSE(features.soundTransfers);
    EXPECT_FALSE(features.localDependencies); // not a sound partition
}

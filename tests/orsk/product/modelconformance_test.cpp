// One test body run over every model: a virtual instrument with the model's profile is
// connected over the loopback link, asked for its protocols and listed by the file-transfer
// client; the product factory picks the model from what the connection found, and the
// model, told the listed partitions, must have the partitions, flags, file kinds, checks,
// layouts, labels, categories and texts its description gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "orsk/codec/categoryorder.h"
#include "orsk/codec/scategory.h"
#include "orsk/codec/soundcategories.h"
#include "orsk/product/factory.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/factory/modelentry.h"
#include "orsk/product/partition/categorynames.h"
#include "orsk/product/partition/spartitionflags.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocol/ctrl/ictrlprotocol.h"
#include "orsk/usb/startupfilter.h"
#include "sim/loopbacklink.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/product/partitiondescription.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferdriver.h"

using namespace Orsk::Product;
using Sorvel::Test::CheckCodes;
using Sorvel::Test::Extensions;
using Sorvel::Test::FlagRow;

namespace {

// Stands in the maxOS column of rows whose model sets no upper limit. It is the model's own
// constant, so the comparison holds whatever its value is.
constexpr unsigned kNone = CProductBase::kNoMaxOSVersion;
// The slot whose version Connect reads once the protocol query has completed; that version goes
// both into the caps for the factory and into the file-transfer client.
constexpr int kFileTransferSlot = 12;

// The flags a partition must have: those named are on, every other is off, whatever the
// model's own defaults are.
struct SFlags {
    // Designated initialisers have to follow the order of declaration, so these fields can't be
    // reordered without reordering the rows that name them. A field that a row leaves out is
    // false, which the test checks as firmly as a true one.
    bool acceptsAnyKind = false;
    bool backedUp = false;
    bool hidden = false;
    bool multiLocationFiles = false;
    bool hasLocationTable = false;
    bool dualView = false;
    bool categoryBanks = false;
    bool viewOptionB = false;
    bool viewOptionA = false;
    bool categoriesSettable = false;
    bool viewOptionD = false;
    bool mixedKindsDownload = false;
    bool soundPartition = false;
    bool dependencyTarget = false;
    bool settingsFlag = false;
    bool compareTimes = false;
};

// Turns a row's flags into the type the model uses, so that FlagRow can render both sides alike. A
// field added to SFlags needs a line here as well; without it a row could set the flag and the
// expectation would not change.
SPartitionFlags PartitionFlags(const SFlags& on)
{
    // Starts from the model's defaults, and each named flag is then overwritten, true or false. A
    // default that is on can therefore not slip into the expectation for a row that leaves the
    // flag out.
    SPartitionFlags flags;
    flags.acceptsAnyKind = on.acceptsAnyKind;
    flags.backedUp = on.backedUp;
    flags.hidden = on.hidden;
    flags.multiLocationFiles = on.multiLocationFiles;
    flags.hasLocationTable = on.hasLocationTable;
    flags.dualView = on.dualView;
    flags.categoryBanks = on.categoryBanks;
    flags.viewOptionB = on.viewOptionB;
    flags.viewOptionA = on.viewOptionA;
    flags.categoriesSettable = on.categoriesSettable;
    flags.viewOptionD = on.viewOptionD;
    flags.mixedKindsDownload = on.mixedKindsDownload;
    flags.soundPartition = on.soundPartition;
    flags.dependencyTarget = on.dependencyTarget;
    flags.settingsFlag = on.settingsFlag;
    flags.compareTimes = on.compareTimes;
    return flags;
}

// The nouns a partition gives its files, singular and plural: the alternative pair, then the
// pair of the files they use. Empty where the partition has none.
struct SNouns {
    // NounText joins the four in this order with "|" between them, so a partition without nouns
    // gives "|||". The fields hold plain pointers to literals and own nothing.
    const char* singularAlt = "";
    const char* pluralAlt = "";
    const char* singular = "";
    const char* plural = "";
};

// Numbers counted from one: the probed locations 0, 4, 5 and 6 read 1, 5, 6 and 7. Partitions that
// group their locations have a text of their own in the row.
constexpr const char* kNativeLocations = "1 5 6 7";

// What one partition must look like, kept as short texts that the helpers further down also make
// from the real partition. A row names just what differs from the defaults, and a default is an
// expectation too: a row without a bundle demands that there is none. The text fields don't own
// their characters, so a string built at run time has to outlive the row.
struct SPartitionRow {
    const char* name = "";
    // Not unique within a model: Dremo's "SDremo" and "RAMFS" both have 13, as do the native
    // partitions. The test therefore finds a row by its name.
    int32_t id = 0;
    const char* noun = "";
    SFlags flags = {};
    // Compared in the order of the partition's list and with repeats kept, so "upno upno" asks for
    // two entries with that same extension, while "*" stands for any kind.
    const char* kinds = "";       // extensions of the kinds taken
    const char* convertible = ""; // extensions of the kinds taken after conversion
    // Compared as a whole sequence: {0, 2} and {2, 0} are different expectations, and a code may
    // occur twice.
    std::vector<int32_t> checks = {};
    const char* bundle = "";      // bundle extension, empty without a bundle
    // An empty text demands a layout without entries. With entries but no slot noun the text still
    // ends in " / ", so the trailing blank in such rows matters.
    const char* layout = "";      // "<label> <partition>" per layout entry, then "/ <slot noun>"
    SNouns nouns = {};
    const char* locations = kNativeLocations; // location texts of 0, 4, 5 and 6
    // The order of the ids is free, since both sides are sorted before they are compared. An empty
    // text demands an empty category list.
    const char* categories = "";  // ids, with "=name" where the model names one its own way
};

// One virtual instrument and what the model chosen for it must report. Several rows may describe
// the same product with other firmware or another variant, as the three for "Ulvo Brallo" do, each
// with its own profile key.
struct SModelRow {
    // Key of the simulated instrument, looked up with Sim::GetModelProfile. It also gives the test
    // instance its name, so no two rows may share it.
    const char* profile = "";
    // On for the generic row alone. Elsewhere the factory is told not to allow the generic
    // product, so a model can't pass by falling back to it.
    bool allowGeneric = false;
    const char* name = "";
    unsigned minOS = 0;
    unsigned recommendedOS = 0;
    unsigned maxOS = 0;
    const char* backupExtension = "";
    const char* backupName = "";
    // Both bounds are 0 in rows such as those of the organs and the first Brallo models, where the
    // model has to report 0 for each.
    int lowestKey = 0;
    int highestKey = 0;
    // The versions left out are checked as well: {3} for brallo3 means that -1, 0, 1 and 2 have to
    // be turned down.
    std::vector<int> contentVersions = {}; // those of -1 to 3 the model supports
    // Samples of extension and expected name, not a full list. Some pairs check a refusal, such as
    // "usmp" on the Ostra, which takes that kind only by conversion, and "UV4SBUNDLE" checks that
    // capitals make no difference.
    std::vector<std::pair<const char*, const char*>> fileTypeNames = {};
    // In the order the models add them; the instrument may list them in another.
    std::vector<SPartitionRow> partitions = {};
};

// Lets the test framework name a row by its profile key in its messages; without an operator it
// would print the bytes of the struct. It has to stay in the namespace of SModelRow to be found.
std::ostream& operator<<(std::ostream& out, const SModelRow& row)
{
    return out << row.profile;
}

// The nouns of a sound partition whose sounds the model's programs play.
const SNouns kPlayedByPrograms = {.singularAlt = "program", .pluralAlt = "programs"};

// Shared by the partitions that Native makes. They are hidden and not backed up, and they take any
// kind of file.
const SFlags kNativeFlags = {.acceptsAnyKind = true, .hidden = true, .dualView = true,
                             .viewOptionA = true, .categoriesSettable = true, .viewOptionD = true,
                             .compareTimes = true};
// Row of a partition that takes any file. Checks, bundle, layout, nouns and categories keep their
// empty defaults, so the model must give it none of these.
SPartitionRow Native(const char* name)
{
    return {.name = name, .id = 13, .noun = "file", .flags = kNativeFlags, .kinds = "*"};
}

// Bare ids, so the names expected are the shared ones from GetCategoryName. Both the Performance
// and the Program partition use this list.
const char* const kVarro4Categories = "30 1 34 33 3 4 5 6 8 10 32 11 13 14 15 16 17";

// Serves both firmware rows of the Varro 4, which differ in OS range and content versions but not
// in partitions. Performance and Program have bundles and yet no layout, so for them LayoutText
// has to come out empty.
std::vector<SPartitionRow> Varro4Partitions()
{
    return {
        {.name = "Performance", .id = 3, .noun = "performance",
         .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                   .viewOptionD = true},
         .kinds = "uv4p", .checks = {0}, .bundle = "uv4pbundle", .categories = kVarro4Categories},
        {.name = "Program", .id = 2, .noun = "program",
         .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                   .viewOptionD = true},
         .kinds = "uv4s", .checks = {0}, .bundle = "uv4sbundle", .categories = kVarro4Categories},
        {.name = "Settings", .id = 9, .noun = "file",
         .flags = {.backedUp = true, .hidden = true, .viewOptionD = true, .settingsFlag = true},
         .kinds = "uv4t"},
    };
}

// Rows of the Ostra, or of the Ostra 2 when second is set. In the second, samples go to category
// banks instead of having settable categories, "usmp3" moves from the kinds taken to the
// convertible ones, and a program uses four sounds instead of two. OstraDesignPartitions replaces
// fields in this list by position, so a row added, removed or moved here has to be followed there.
// The program locations show the grouping: location 5 reads 16 in groups of six and 21 in groups
// of five.
std::vector<SPartitionRow> OstraPartitions(bool second)
{
    return {
        Native("Piano (Native)"),
        {.name = "Piano", .id = 0, .noun = "piano",
         .flags = {.backedUp = true, .categoryBanks = true, .viewOptionD = true,
                   .soundPartition = true, .dependencyTarget = true},
         .kinds = "upno upno", .checks = {0},
         .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        Native("Pedal (Native)"),
        {.name = "Piano Pedal", .id = 10, .noun = "file",
         .flags = {.hidden = true, .viewOptionD = true}, .kinds = "updl", .checks = {4, 0, 2}},
        Native("Samp Lib (Native)"),
        {.name = "Samp Lib", .id = 1, .noun = "sample",
         .flags = second ? SFlags{.backedUp = true, .categoryBanks = true, .viewOptionB = true,
                                  .viewOptionD = true, .soundPartition = true,
                                  .dependencyTarget = true, .compareTimes = true}
                         : SFlags{.backedUp = true, .viewOptionB = true, .categoriesSettable = true,
                                  .viewOptionD = true, .soundPartition = true,
                                  .dependencyTarget = true, .compareTimes = true},
         .kinds = second ? "usmp4" : "usmp3", .convertible = second ? "usmp usmp3" : "usmp",
         .checks = {0}, .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        {.name = "Program", .id = 2, .noun = "program",
         .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                   .viewOptionD = true},
         .kinds = second ? "uo2p" : "uop", .checks = {0},
         .bundle = second ? "uo2pbundle" : "uopbundle",
         .layout = second ? "A Piano, A Samp Lib, B Piano, B Samp Lib / Slot"
                          : "Piano, Samp Lib / ",
         .nouns = {.singular = "piano/sample", .plural = "pianos/samples"},
         .locations = second ? "11 15 16 21" : "11 15 21 22",
         .categories = second ? "36 1 34 27 21 28 6 38 7 8 10 11 12 22 37 14 17 24=Electric_Piano "
                                "23=Digital_Piano 5=Effects 13=Choir 3=Percussion_Tuned"
                              : "0 1 27 30 4 5 21 28 6 7 8 10 11 12 22 13 2 14 17 23=EPiano1 "
                                "24=EPiano2"},
        {.name = "Live", .id = 8, .noun = "file",
         .flags = {.backedUp = true, .hidden = true, .viewOptionD = true},
         .kinds = second ? "uo2l" : "uol"},
        {.name = "Settings", .id = 9, .noun = "file",
         .flags = {.backedUp = true, .hidden = true, .viewOptionD = true, .settingsFlag = true},
         .kinds = second ? "uo2t" : "uos"},
        Native("E2P FFS"),
    };
}

// Sounds here are no dependency targets and programs have neither bundle nor layout, though
// samples still carry the nouns of the programs that play them. The settings partition, named
// "System", is expected without viewOptionD, unlike the settings rows of the other models.
std::vector<SPartitionRow> DremoPartitions(const char* sampleKind)
{
    return {
        {.name = "Samp Lib", .id = 1, .noun = "sample",
         .flags = {.backedUp = true, .viewOptionB = true, .viewOptionA = true, .viewOptionD = true,
                   .soundPartition = true, .compareTimes = true},
         .kinds = sampleKind, .checks = {0},
         .nouns = kPlayedByPrograms},
        {.name = "Program", .id = 2, .noun = "program",
         .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                   .viewOptionD = true},
         .kinds = "udg", .checks = {0},
         .categories = "0 1 3 4 5 6 7 8 9 10 11 12 13 2 14 15 16 17"},
        {.name = "SDremo", .id = 13, .noun = "wave",
         .flags = {.hidden = true, .categoriesSettable = true, .viewOptionD = true}, .kinds = "uds",
         .checks = {0, 2}},
        {.name = "RAMFS", .id = 13, .noun = "file", .flags = {.hidden = true, .viewOptionD = true},
         .kinds = "udr"},
        {.name = "System", .id = 9, .noun = "file",
         .flags = {.backedUp = true, .hidden = true, .settingsFlag = true}, .kinds = "udsy"},
    };
}

// The first Brallo generation: pianos, whose locations the instrument numbers in its own
// order, then programs and synth programs.
std::vector<SPartitionRow> BralloPartitions(bool multiLocationPianos, const char* pianoKinds)
{
    // The two arguments cover the firmware steps: the oldest takes only "usp" pianos, the next
    // adds "upno", and with the newest the pianos stop being multi-location files. The location
    // table flag stays on in both variants, and the programs have no categories.
    return {
        Native("Native (FFS)"),
        {.name = "Piano", .id = 0, .noun = "piano",
         .flags = multiLocationPianos ? SFlags{.backedUp = true, .multiLocationFiles = true,
                                               .hasLocationTable = true, .categoryBanks = true,
                                               .viewOptionD = true, .soundPartition = true}
                                      : SFlags{.backedUp = true, .hasLocationTable = true,
                                               .categoryBanks = true, .viewOptionD = true,
                                               .soundPartition = true},
         .kinds = pianoKinds, .checks = {0},
         .nouns = kPlayedByPrograms},
        {.name = "Program", .id = 2, .noun = "program",
         .flags = {.backedUp = true, .dualView = true, .viewOptionD = true}, .kinds = "ubpg",
         .checks = {0}},
        {.name = "Synth", .id = 4, .noun = "synth program",
         .flags = {.backedUp = true, .dualView = true, .viewOptionD = true}, .kinds = "ubs",
         .checks = {0}},
    };
}

// Ids 23 and 24 carry names of the model's own; the others take the shared names. The list serves
// the third, fourth and fifth Fennik.
const char* const kFennikCategories = "18 19 20 21 22 23=EPiano1 24=EPiano2 25 14 17";
// Samples that no other file is said to depend on: unlike the sample flags of later models,
// dependencyTarget is off, which goes with programs that have no bundle.
const SFlags kSampleLibV1V2Flags = {.backedUp = true, .viewOptionB = true, .viewOptionD = true,
                                    .soundPartition = true, .compareTimes = true};

// The units differ only in how they write a program's location. "1A 3A 3B 4A" is pairs: locations
// 0 and 1 are 1A and 1B, so 4 is 3A, 5 is 3B and 6 is 4A. "01:1 02:1 02:2 02:3" is groups of four,
// where 4 opens the second. Live and System are not backed up here, while the organ presets are.
std::vector<SPartitionRow> Fennik3Partitions(const char* programLocations)
{
    return {
        Native("Native (Piano)"),
        Native("Native (Samp Lib)"),
        {.name = "Piano", .id = 0, .noun = "piano",
         .flags = {.backedUp = true, .multiLocationFiles = true, .categoryBanks = true,
                   .viewOptionD = true, .soundPartition = true},
         .kinds = "upno", .checks = {0},
         .nouns = kPlayedByPrograms},
        {.name = "Samp Lib", .id = 1, .noun = "sample", .flags = kSampleLibV1V2Flags,
         .kinds = "usmp", .checks = {0},
         .nouns = kPlayedByPrograms},
        {.name = "Program", .id = 2, .noun = "program",
         .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                   .viewOptionD = true},
         .kinds = "ufpg", .checks = {0}, .locations = programLocations,
         .categories = kFennikCategories},
        {.name = "Live", .id = 8, .noun = "file", .flags = {.hidden = true, .viewOptionD = true},
         .kinds = "ufli"},
        {.name = "System", .id = 9, .noun = "file",
         .flags = {.hidden = true, .viewOptionD = true, .settingsFlag = true}, .kinds = "ufsy"},
        {.name = "Organ Presets", .id = 11, .noun = "preset",
         .flags = {.backedUp = true, .categoryBanks = true, .viewOptionD = true}, .kinds = "ufop",
         .checks = {0}},
    };
}

// The layout text has no comma, so it is a single entry: the first slash belongs to the name
// "Piano/Samp Lib", and only the one with blanks around it parts the entries from the slot noun,
// which is empty. The locations run in groups of four, so 4 reads 02:1.
std::vector<SPartitionRow> Fennik4Partitions()
{
    return {
        Native("Piano (Native)"),
        Native("Samp Lib (Native)"),
        {.name = "Piano", .id = 0, .noun = "piano",
         .flags = {.backedUp = true, .categoryBanks = true, .viewOptionD = true,
                   .soundPartition = true, .dependencyTarget = true},
         .kinds = "upno", .checks = {0},
         .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        {.name = "Samp Lib", .id = 1, .noun = "sample",
         .flags = {.backedUp = true, .viewOptionB = true, .viewOptionD = true,
                   .soundPartition = true, .dependencyTarget = true, .compareTimes = true},
         .kinds = "usmp", .checks = {0},
         .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        {.name = "Program", .id = 2, .noun = "program",
         .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                   .viewOptionD = true},
         .kinds = "uf4p", .checks = {0}, .bundle = "uf4pb", .layout = "Piano/Samp Lib / ",
         .nouns = {.singular = "piano/sample", .plural = "pianos/samples"},
         .locations = "01:1 02:1 02:2 02:3", .categories = kFennikCategories},
        {.name = "Live", .id = 8, .noun = "file",
         .flags = {.backedUp = true, .hidden = true, .viewOptionD = true}, .kinds = "uf4l"},
        {.name = "Settings", .id = 9, .noun = "file",
         .flags = {.backedUp = true, .hidden = true, .viewOptionD = true, .settingsFlag = true},
         .kinds = "uf4s"},
    };
}

// Units with set lists: the set list uses programs, four to a song.
std::vector<SPartitionRow> Fennik5Partitions(bool setLists)
{
    // Without set lists the "Set List" partition is still there, but hidden and with no bundle,
    // layout or nouns. Programs then stop being a dependency target and lose the noun "song",
    // since nothing shown uses them. With set lists, a song has four entries labelled A to D that
    // all name the Program partition. The setLists argument also decides whether "upno" stands
    // once or twice and whether sample categories can be set.
    return {
        Native("Piano (Native)"),
        {.name = "Piano", .id = 0, .noun = "piano",
         .flags = {.backedUp = true, .categoryBanks = true, .viewOptionD = true,
                   .soundPartition = true, .dependencyTarget = true},
         .kinds = setLists ? "upno upno" : "upno", .checks = {0},
         .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        Native("Samp Lib (Native)"),
        {.name = "Samp Lib", .id = 1, .noun = "sample",
         .flags = setLists ? SFlags{.backedUp = true, .viewOptionB = true,
                                    .categoriesSettable = true, .viewOptionD = true,
                                    .soundPartition = true, .dependencyTarget = true,
                                    .compareTimes = true}
                           : SFlags{.backedUp = true, .viewOptionB = true, .viewOptionD = true,
                                    .soundPartition = true, .dependencyTarget = true,
                                    .compareTimes = true},
         .kinds = "usmp", .checks = {0},
         .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        {.name = "Program", .id = 2, .noun = "program",
         .flags = setLists ? SFlags{.backedUp = true, .dualView = true, .viewOptionD = true,
                                    .dependencyTarget = true}
                           : SFlags{.backedUp = true, .dualView = true, .viewOptionD = true},
         .kinds = "uf5p", .checks = {0}, .bundle = "uf5pbundle", .layout = "Piano, Samp Lib / ",
         .nouns = setLists ? SNouns{.singularAlt = "song", .pluralAlt = "songs",
                                    .singular = "piano/sample", .plural = "pianos/samples"}
                           : SNouns{.singular = "piano/sample", .plural = "pianos/samples"},
         .categories = kFennikCategories},
        {.name = "Set List", .id = 7, .noun = "song",
         .flags = setLists ? SFlags{.backedUp = true, .dualView = true, .viewOptionD = true}
                           : SFlags{.backedUp = true, .hidden = true, .dualView = true,
                                    .viewOptionD = true},
         .kinds = "uf5t", .checks = {0}, .bundle = setLists ? "uf5tbundle" : "",
         .layout = setLists ? "A Program, B Program, C Program, D Program / Program" : "",
         .nouns = setLists ? SNouns{.singular = "program", .plural = "programs"} : SNouns{}},
        {.name = "Live", .id = 8, .noun = "file",
         .flags = {.backedUp = true, .hidden = true, .viewOptionD = true}, .kinds = "uf5l"},
        {.name = "Settings", .id = 9, .noun = "file",
         .flags = {.backedUp = true, .hidden = true, .viewOptionD = true, .settingsFlag = true},
         .kinds = "uf5s"},
    };
}

// Bare ids with shared names, used for the programs of each organ model. The Brallo 4 writes the
// same ids out for its organ presets.
const char* const kOrganCategories = "18 20 19 26 17";

// The kinds of an organ model's partitions, and the name of its settings partition.
struct SOrgan {
    // The bundle stays empty for the two Merk models, which thereby expect no bundle; the Tolva
    // names one.
    bool merk2 = false; // takes any file into "Pipe (Native)" and backs its pipe sounds up
    const char* program = "";
    const char* bundle = "";
    const char* live = "";
    const char* settingsName = "";
    const char* settings = "";
};

// "Pipe (Native)" expects an empty list of kinds, even in the variant whose acceptsAnyKind flag is
// on: the flag and the list are separate things, and only "*" in the list means any kind. The kind
// comparison further down skips this partition for that reason. The programs name no layout or
// nouns, whether or not they have a bundle.
std::vector<SPartitionRow> OrganPartitions(const SOrgan& organ)
{
    const bool merk2 = organ.merk2;
    return {
        {.name = "Pipe (Native)", .id = 13, .noun = "file",
         .flags = merk2 ? SFlags{.acceptsAnyKind = true, .hidden = true, .viewOptionA = true,
                                 .viewOptionD = true}
                        : SFlags{.hidden = true, .viewOptionA = true, .viewOptionD = true}},
        {.name = "Pipe", .id = 12, .noun = "file",
         .flags = merk2 ? SFlags{.backedUp = true, .hidden = true, .viewOptionD = true}
                        : SFlags{.hidden = true, .viewOptionD = true},
         .kinds = "upip", .checks = {0, 2}},
        {.name = "Program", .id = 2, .noun = "program",
         .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                   .viewOptionD = true},
         .kinds = organ.program, .checks = {0}, .bundle = organ.bundle,
         .categories = kOrganCategories},
        {.name = "Live", .id = 8, .noun = "file", .flags = {.hidden = true, .viewOptionD = true},
         .kinds = organ.live},
        {.name = organ.settingsName, .id = 9, .noun = "file",
         .flags = {.backedUp = true, .hidden = true, .viewOptionD = true, .settingsFlag = true},
         .kinds = organ.settings},
    };
}

// An organ with one more native partition at the end. Everything else, flags included, is the
// plain variant that the Merk2D uses too.
std::vector<SPartitionRow> Tolva3Partitions()
{
    std::vector<SPartitionRow> rows = OrganPartitions({.program = "ut3p",
                                                       .bundle = "ut3pbundle",
                                                       .live = "ut3l",
                                                       .settingsName = "Settings",
                                                       .settings = "ut3t"});
    rows.push_back(Native("E2P FFS"));
    return rows;
}

// Shared by programs of the second and third Brallo and by the synth programs of the second. Ids
// 23 and 24 have names of the model's own.
const char* const kBralloProgramCategories =
    "0 1 27 30 4 5 21 28 6 7 8 10 11 12 22 13 2 14 17 23=EPiano1 24=EPiano2";

// The sound partitions every Brallo from the second on lists first.
std::vector<SPartitionRow> BralloSoundPartitions(SPartitionRow piano, bool pedal,
                                                 SPartitionRow samples)
{
    // "Pedal (Native)" is listed in either case; the pedal argument only decides about the "Piano
    // Pedal" partition beside it. That makes six rows with it and five without, and callers append
    // theirs behind these.
    std::vector<SPartitionRow> rows = {Native("Piano (Native)"), piano, Native("Pedal (Native)")};
    if (pedal) {
        rows.push_back({.name = "Piano Pedal", .id = 10, .noun = "file",
                        .flags = {.hidden = true, .viewOptionD = true}, .kinds = "updl",
                        .checks = {4, 0, 2}});
    }
    rows.push_back(Native("Samp Lib (Native)"));
    rows.push_back(samples);
    return rows;
}

// With current unset this is the older firmware: no pedal partition, no bundles or layouts, and
// sounds that are not dependency targets. These belong together, and switching only some of them
// would describe an instrument that neither profile stands for.
std::vector<SPartitionRow> Brallo2Partitions(bool current)
{
    // Only the current variant uses these; the older one spells its flags out below, the same but
    // for dependencyTarget.
    const SFlags pianoFlags = {.backedUp = true, .categoryBanks = true, .viewOptionD = true,
                               .soundPartition = true, .dependencyTarget = true};
    std::vector<SPartitionRow> rows = BralloSoundPartitions(
        {.name = "Piano", .id = 0, .noun = "piano",
         .flags = current ? pianoFlags
                          : SFlags{.backedUp = true, .categoryBanks = true, .viewOptionD = true,
                                   .soundPartition = true},
         .kinds = current ? "upno upno" : "upno", .checks = {0},
         .nouns = kPlayedByPrograms,
         .locations = "1 5 6 7"},
        current,
        {.name = "Samp Lib", .id = 1, .noun = "sample",
         .flags = current ? SFlags{.backedUp = true, .viewOptionB = true,
                                   .categoriesSettable = true, .viewOptionD = true,
                                   .soundPartition = true, .dependencyTarget = true,
                                   .compareTimes = true}
                          : SFlags{.backedUp = true, .viewOptionB = true,
                                   .categoriesSettable = true, .viewOptionD = true,
                                   .soundPartition = true, .compareTimes = true},
         .kinds = "usmp", .checks = {0},
         .nouns = current ? SNouns{.singularAlt = "program/synth program",
                                   .pluralAlt = "programs/synth programs"}
                          : kPlayedByPrograms});
    // Programs and synth programs share these codes. The current firmware adds a second check
    // after the first, and the comparison covers their order.
    const std::vector<int32_t> programChecks =
        current ? std::vector<int32_t>{0, 3} : std::vector<int32_t>{0};
    // Each program refers to four sounds, a piano and a sample for A and for B. Locations run in
    // groups of five: 4 is the last of the first group, 01:5, and 5 opens the next, 02:1.
    rows.push_back({.name = "Program", .id = 2, .noun = "program",
                    .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                              .viewOptionD = true},
                    .kinds = "ub2p", .checks = programChecks, .bundle = current ? "ub2pb" : "",
                    .layout = current ? "A Piano, A Samp Lib, B Piano, B Samp Lib / Slot" : "",
                    .nouns = current ? SNouns{.singular = "piano/sample",
                                              .plural = "pianos/samples"}
                                     : SNouns{},
                    .locations = "01:1 01:5 02:1 02:2", .categories = kBralloProgramCategories});
    // Synth programs use samples only, so their layout has the one unlabelled entry and their
    // nouns speak of samples, not of pianos.
    rows.push_back({.name = "Synth", .id = 4, .noun = "synth program",
                    .flags = {.backedUp = true, .dualView = true, .viewOptionD = true},
                    .kinds = "ub2s", .checks = programChecks, .bundle = current ? "ub2synthpb" : "",
                    .layout = current ? "Samp Lib / " : "",
                    .nouns = current ? SNouns{.singular = "sample", .plural = "samples"} : SNouns{},
                    .categories = kBralloProgramCategories});
    rows.push_back({.name = "Live", .id = 8, .noun = "file",
                    .flags = {.backedUp = true, .hidden = true, .viewOptionD = true},
                    .kinds = "ub2l"});
    rows.push_back({.name = "Settings", .id = 9, .noun = "file",
                    .flags = {.backedUp = true, .hidden = true, .viewOptionD = true,
                              .settingsFlag = true},
                    .kinds = "ub2y"});
    return rows;
}

// Writes the synth categories in the form that ExpectedCategoryTexts reads, "code=name" with
// blanks between. Codes and names come from the codec's own order, so the test shows that the
// model's list carries them, but it doesn't pin down their wording: a name changed in the codec
// changes the expectation as well.
std::string Brallo3SynthCategories()
{
    std::string text;
    for (auto it = Orsk::Codec::CCategoryOrder::Begin(); it != Orsk::Codec::CCategoryOrder::End();
         it.Next()) {
        const Orsk::Codec::SCategory pair = it.Get();
        wxString name = wxString::FromUTF8(Orsk::Codec::FormatCategoryName(
            static_cast<unsigned>(pair.category), static_cast<unsigned>(pair.subCategory), false));
        // The description is split at blanks, so a name of two words would fall apart into two
        // tokens. The reader turns each underscore back into a blank.
        name.Replace(" ", "_");
        // The separator goes before each entry but the first. The code packs category and
        // subcategory into the one number that the partition's list uses as its id.
        text += (text.empty() ? "" : " ") +
                std::to_string(Orsk::Codec::MakeCategoryCode(pair.category, pair.subCategory)) +
                "=" + name.ToStdString();
    }
    return text;
}

// Here programs are used in turn: a song refers to five of them, so Program is a dependency target
// with "song" as its alternative noun, while its own plain nouns name the pianos and samples it
// uses. The categories arrive as a pointer that is kept in the row, so the caller's string has to
// live as long as the rows.
std::vector<SPartitionRow> Brallo3Partitions(const char* synthCategories)
{
    std::vector<SPartitionRow> rows = BralloSoundPartitions(
        {.name = "Piano", .id = 0, .noun = "piano",
         .flags = {.backedUp = true, .categoryBanks = true, .viewOptionD = true,
                   .soundPartition = true, .dependencyTarget = true},
         .kinds = "upno upno", .checks = {0},
         .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        true,
        {.name = "Samp Lib", .id = 1, .noun = "sample",
         .flags = {.backedUp = true, .viewOptionB = true, .categoriesSettable = true,
                   .viewOptionD = true, .soundPartition = true, .dependencyTarget = true,
                   .compareTimes = true},
         .kinds = "usmp3", .convertible = "usmp", .checks = {0},
         .nouns = {.singularAlt = "program/synth preset", .pluralAlt = "programs/synth presets"}});
    // The same check code stands at both ends of this sequence; the repeat is part of the
    // expectation.
    rows.push_back({.name = "SDremo", .id = 13, .noun = "file",
                    .flags = {.hidden = true, .viewOptionD = true}, .kinds = "usmp3",
                    .checks = {0, 2, 1, 0}});
    rows.push_back({.name = "Program", .id = 3, .noun = "program",
                    .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                              .viewOptionD = true, .dependencyTarget = true},
                    .kinds = "ub3f", .checks = {0}, .bundle = "ub3fb",
                    .layout = "A Piano, A Samp Lib, B Piano, B Samp Lib / Slot",
                    .nouns = {.singularAlt = "song", .pluralAlt = "songs",
                              .singular = "piano/sample", .plural = "pianos/samples"},
                    .locations = "11 15 21 22", .categories = kBralloProgramCategories});
    rows.push_back({.name = "Song", .id = 7, .noun = "song",
                    .flags = {.backedUp = true, .dualView = true, .viewOptionD = true},
                    .kinds = "ub3s", .checks = {0}, .bundle = "ub3sbundle",
                    .layout = "1 Program, 2 Program, 3 Program, 4 Program, 5 Program / Program",
                    .nouns = {.singular = "program", .plural = "programs"}});
    // Synth presets use a single sample each, hence one entry without a label. Their categories
    // are the pairs built from the codec, not the list that the programs use.
    rows.push_back({.name = "Synth", .id = 4, .noun = "synth preset",
                    .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                              .viewOptionD = true},
                    .kinds = "ub3y", .checks = {0}, .bundle = "ub3synthpb", .layout = "Samp Lib / ",
                    .nouns = {.singular = "sample", .plural = "samples"},
                    .categories = synthCategories});
    rows.push_back({.name = "Live", .id = 8, .noun = "file",
                    .flags = {.backedUp = true, .hidden = true, .viewOptionD = true},
                    .kinds = "ub3l"});
    rows.push_back({.name = "Settings", .id = 9, .noun = "file",
                    .flags = {.backedUp = true, .hidden = true, .viewOptionD = true,
                              .settingsFlag = true},
                    .kinds = "ub3t"});
    rows.push_back(Native("E2P FFS"));
    return rows;
}

// This model names each of its ids itself, so the shared names play no part. "47=Wind/Brass_Solo"
// is read as id 47 with the name "Wind/Brass Solo"; the slash is plain text.
const char* const kBrallo4Categories =
    "9=Piano_Acoustic 23=Piano_Electric 7=Organ/Acc 2=Wind/Brass 47=Wind/Brass_Solo "
    "11=Strings 48=Strings_Solo 42=Guitar/Plucked 3=Tuned_Perc 13=Choir/Vocal 1=Bass "
    "44=Synth_Bass 52=Synth_Brass 6=Synth_Lead 45=Synth_Classic 46=Synth_Pad 51=Synth_Piano "
    "49=Synth_Strings 30=Seq/Arp 50=Mellotron 41=Combi 40=Misc 14=User 17=<None>";

// The alternative noun of a sound partition names both kinds of file that play it: a piano is used
// by programs and piano presets, a sample by programs and synth presets. Organ presets use no
// sounds and so have no bundle, layout or nouns.
std::vector<SPartitionRow> Brallo4Partitions()
{
    std::vector<SPartitionRow> rows = BralloSoundPartitions(
        {.name = "Piano", .id = 0, .noun = "piano",
         .flags = {.backedUp = true, .categoryBanks = true, .viewOptionD = true,
                   .soundPartition = true, .dependencyTarget = true},
         .kinds = "upno upno", .checks = {0},
         .nouns = {.singularAlt = "program/piano preset", .pluralAlt = "programs/piano presets"}},
        true,
        {.name = "Samp Lib", .id = 1, .noun = "sample",
         .flags = {.backedUp = true, .categoryBanks = true, .viewOptionB = true,
                   .viewOptionD = true, .soundPartition = true, .dependencyTarget = true,
                   .compareTimes = true},
         .kinds = "usmp4", .convertible = "usmp usmp3", .checks = {0},
         .nouns = {.singularAlt = "program/synth preset", .pluralAlt = "programs/synth presets"}});
    // A label may have two words: "Piano A Piano" is the label "Piano A" before the partition
    // "Piano", and "Synth C Samp Lib" is "Synth C" before "Samp Lib". Five entries in all, two
    // pianos and three samples.
    rows.push_back({.name = "Program", .id = 3, .noun = "program",
                    .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                              .viewOptionD = true},
                    .kinds = "ub4p", .checks = {0}, .bundle = "ub4pbundle",
                    .layout = "Piano A Piano, Synth A Samp Lib, Piano B Piano, Synth B Samp Lib, "
                               "Synth C Samp Lib / ",
                    .nouns = {.singular = "piano/sample", .plural = "pianos/samples"},
                    .locations = "11 15 16 17", .categories = kBrallo4Categories});
    rows.push_back({.name = "Synth Preset", .id = 4, .noun = "synth preset",
                    .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                              .viewOptionD = true},
                    .kinds = "ub4y", .checks = {0}, .bundle = "ub4ybundle",
                    .layout = "A Samp Lib, B Samp Lib, C Samp Lib / Layer",
                    .nouns = {.singular = "sample", .plural = "samples"},
                    .categories = kBrallo4Categories});
    rows.push_back({.name = "Organ Preset", .id = 5, .noun = "organ preset",
                    .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                              .viewOptionD = true},
                    .kinds = "ub4o", .checks = {0}, .categories = "18 20 19 26 17"});
    rows.push_back({.name = "Piano Preset", .id = 6, .noun = "piano preset",
                    .flags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                              .viewOptionD = true},
                    .kinds = "ub4n", .checks = {0}, .bundle = "ub4nbundle",
                    .layout = "A Piano, B Piano / Layer",
                    .nouns = {.singular = "piano", .plural = "pianos"},
                    .categories = "21 22 23 27 40 24=Digital"});
    rows.push_back({.name = "Live", .id = 8, .noun = "file",
                    .flags = {.backedUp = true, .hidden = true, .viewOptionD = true},
                    .kinds = "ub4l"});
    // The one partition in the table that downloads mixed kinds; it takes two, "ub4t" and "ub4g".
    rows.push_back({.name = "Settings", .id = 9, .noun = "file",
                    .flags = {.backedUp = true, .hidden = true, .viewOptionD = true,
                              .mixedKindsDownload = true, .settingsFlag = true},
                    .kinds = "ub4t ub4g"});
    rows.push_back(Native("E2P FFS"));
    return rows;
}

// The stage pianos of the first generations. The Lunder has no pedal sounds, samples or
// program bundles; generations 2 and 3 list them with a "Piano Pedal" partition.
const SFlags kPianoFlags = {.backedUp = true, .categoryBanks = true, .viewOptionD = true,
                            .soundPartition = true, .dependencyTarget = true};
// Live and settings rows of several later models share these two sets, which differ only in
// settingsFlag.
const SFlags kLiveFlags = {.backedUp = true, .hidden = true, .viewOptionD = true};
const SFlags kSettingsFlags = {.backedUp = true, .hidden = true, .viewOptionD = true,
                               .settingsFlag = true};
// For programs whose categories can be set. Lunder2Partitions doesn't use it, since its programs
// lack that flag.
const SFlags kProgramFlags = {.backedUp = true, .dualView = true, .categoriesSettable = true,
                              .viewOptionD = true};

// "Pedal (Native)" is listed although there is no "Piano Pedal" partition. The pianos are spelled
// out rather than given kPianoFlags because they are no dependency target here, which goes with
// programs that have no bundle.
std::vector<SPartitionRow> LunderPartitions()
{
    return {
        Native("Piano (Native)"),
        {.name = "Piano", .id = 0, .noun = "piano",
         .flags = {.backedUp = true, .categoryBanks = true, .viewOptionD = true,
                   .soundPartition = true},
         .kinds = "upno", .checks = {0},
         .nouns = kPlayedByPrograms},
        Native("Pedal (Native)"),
        {.name = "Program", .id = 2, .noun = "program", .flags = kProgramFlags, .kinds = "ulpg",
         .checks = {0}},
        {.name = "Live", .id = 8, .noun = "file", .flags = kLiveFlags, .kinds = "ulli"},
        {.name = "System", .id = 9, .noun = "file", .flags = kSettingsFlags, .kinds = "ulsy"},
    };
}

// What changes between the second and the third generation; names, ids, nouns, layout and the
// remaining flags are fixed in Lunder2Partitions. Each field is copied into a row as it stands, so
// an empty one becomes the expectation of an empty text.
struct SLunderGeneration {
    const char* pianoKinds;
    SFlags sampleFlags;
    const char* program; // the kind; the bundle, live and settings kinds follow from it
    const char* bundle;
    const char* live;
    const char* settings;
    const char* locations;
    const char* categories;
};

// The native pedal partition has a longer name here, "Piano Pedal (Native)", than on the other
// models, and names have to match exactly. The pedal checks are {0, 2}, without the leading 4 that
// the Ostra and Brallo rows have.
std::vector<SPartitionRow> Lunder2Partitions(const SLunderGeneration& g)
{
    return {
        Native("Piano (Native)"),
        {.name = "Piano", .id = 0, .noun = "piano", .flags = kPianoFlags, .kinds = g.pianoKinds,
         .checks = {0}, .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        Native("Piano Pedal (Native)"),
        {.name = "Piano Pedal", .id = 10, .noun = "file",
         .flags = {.hidden = true, .viewOptionD = true}, .kinds = "updl", .checks = {0, 2}},
        Native("Samp Lib (Native)"),
        {.name = "Samp Lib", .id = 1, .noun = "sample", .flags = g.sampleFlags, .kinds = "usmp",
         .checks = {0}, .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        {.name = "Program", .id = 2, .noun = "program",
         .flags = {.backedUp = true, .dualView = true, .viewOptionD = true}, .kinds = g.program,
         .checks = {0}, .bundle = g.bundle, .layout = "Piano, Samp Lib / ",
         .nouns = {.singular = "piano/sample", .plural = "pianos/samples"},
         .locations = g.locations, .categories = g.categories},
        {.name = "Live", .id = 8, .noun = "file", .flags = kLiveFlags, .kinds = g.live},
        {.name = "Settings", .id = 9, .noun = "file", .flags = kSettingsFlags, .kinds = g.settings},
    };
}

// The empty category text means that the program partition must list no categories. The location
// text runs in groups of five, from 01:1 to 01:5 and on to 02:1.
const SLunderGeneration kLunder2 = {
    .pianoKinds = "upno",
    .sampleFlags = {.backedUp = true, .viewOptionB = true, .viewOptionD = true,
                    .soundPartition = true, .dependencyTarget = true, .compareTimes = true},
    .program = "ul2p",
    .bundle = "ul2pb",
    .live = "ul2l",
    .settings = "ul2s",
    .locations = "01:1 01:5 02:1 02:2",
    .categories = ""};
// Against the generation before, sample categories can be set, "upno" stands twice and the
// programs have categories. Location 4 reads 05 and location 5 reads 11: again groups of five,
// with the first group written as 0.
const SLunderGeneration kLunder3 = {
    .pianoKinds = "upno upno",
    .sampleFlags = {.backedUp = true, .viewOptionB = true, .categoriesSettable = true,
                    .viewOptionD = true, .soundPartition = true, .dependencyTarget = true,
                    .compareTimes = true},
    .program = "ul3p",
    .bundle = "ul3pbundle",
    .live = "ul3l",
    .settings = "ul3s",
    .locations = "01 05 11 12",
    .categories = "21 22 23=EPiano1 24=EPiano2 25 14 17"};

// The later generations follow the Ostra models with their own kinds.
struct SOstraDesign {
    // Chooses which list the design starts from, and with it the sample kinds, the layout and the
    // categories. The texts below replace those of that list even when left empty, so a design has
    // to give all six.
    bool second = false; // after the Ostra 2 rather than the Ostra
    const char* pianoKinds = "";
    const char* program = "";
    const char* bundle = "";
    const char* live = "";
    const char* settings = "";
    const char* programLocations = "";
};

// Takes the Ostra rows and puts the design's own kinds, bundle and locations in. Names, flags,
// layouts, nouns and categories stay as they are there, so a change to an Ostra row reaches each
// model built on it.
std::vector<SPartitionRow> OstraDesignPartitions(const SOstraDesign& design)
{
    std::vector<SPartitionRow> rows = OstraPartitions(design.second);
    // The positions count the native rows: 1 is Piano, 6 Program, 7 Live and 8 Settings. Inserting
    // a row before any of them in OstraPartitions would send these texts into the wrong partition.
    rows[1].kinds = design.pianoKinds;
    rows[6].kinds = design.program;
    rows[6].bundle = design.bundle;
    rows[6].locations = design.programLocations;
    rows[7].kinds = design.live;
    rows[8].kinds = design.settings;
    return rows;
}

// Like the Varro 4 list, bare ids with the shared names, used for performances and programs alike.
const char* const kVarroA1Categories = "1 34 3 4 5 6 7 9 8 32 11 13 14 15 16 17";

// The same three partitions as on the Varro 4, with kinds and categories of their own. The bundles
// again come without a layout.
std::vector<SPartitionRow> VarroA1Partitions()
{
    return {
        {.name = "Performance", .id = 3, .noun = "performance", .flags = kProgramFlags,
         .kinds = "uvap", .checks = {0}, .bundle = "uvapbundle", .categories = kVarroA1Categories},
        {.name = "Program", .id = 2, .noun = "program", .flags = kProgramFlags, .kinds = "uvas",
         .checks = {0}, .bundle = "uvasbundle", .categories = kVarroA1Categories},
        {.name = "Settings", .id = 9, .noun = "file", .flags = kSettingsFlags, .kinds = "uvat"},
    };
}

// Sorted samples take the bank of their category and keep it; unsorted ones have a
// "Transient" partition beside them.
std::vector<SPartitionRow> Dremo2Partitions(bool sorted)
{
    // With sorted set, categoryBanks is on and categoriesSettable off, and the other way round
    // without it. In both cases the older "usmp" is taken only after conversion. Programs use four
    // samples, labelled A to D, with the slot noun "Slot".
    std::vector<SPartitionRow> rows = {
        Native("Samp Lib (Native)"),
        {.name = "Samp Lib", .id = 1, .noun = "sample",
         .flags = sorted ? SFlags{.backedUp = true, .categoryBanks = true, .viewOptionB = true,
                                  .viewOptionD = true, .soundPartition = true,
                                  .dependencyTarget = true, .compareTimes = true}
                         : SFlags{.backedUp = true, .viewOptionB = true, .categoriesSettable = true,
                                  .viewOptionD = true, .soundPartition = true,
                                  .dependencyTarget = true, .compareTimes = true},
         .kinds = "usmp3", .convertible = "usmp", .checks = {0},
         .nouns = {.singularAlt = "program", .pluralAlt = "programs"}},
        {.name = "Program", .id = 3, .noun = "program", .flags = kProgramFlags, .kinds = "ud2p",
         .checks = {0}, .bundle = "ud2pbundle",
         .layout = "A Samp Lib, B Samp Lib, C Samp Lib, D Samp Lib / Slot",
         .nouns = {.singular = "sample", .plural = "samples"}, .locations = "1:1 1:5 2:1 2:2",
         .categories = "30 36 1 34 4 5 10 6 7 8 3 9 35 11 12 13 37 14 17"},
        {.name = "Live", .id = 8, .noun = "file", .flags = kLiveFlags, .kinds = "ud2l"},
        {.name = "Settings", .id = 9, .noun = "file", .flags = kSettingsFlags, .kinds = "ud2s"},
        Native("E2P FFS"),
    };
    // Position 2 lies between "Samp Lib" and "Program". The comparison finds rows by name, so the
    // place only keeps the list in the order described for the model.
    if (!sorted) {
        rows.insert(rows.begin() + 2, {.name = "Transient", .id = 13, .noun = "file",
                                       .flags = {.hidden = true, .viewOptionD = true},
                                       .kinds = "usmp3"});
    }
    return rows;
}

// The generic partition offers the whole range of ids, 0 to 52, which makes 53. They are written
// bare, "0 1 2" and so on, and so take their shared names.
std::string GenericCategories()
{
    std::string ids;
    for (int id = 0; id <= 52; ++id) {
        ids += (id == 0 ? "" : " ") + std::to_string(id);
    }
    return ids;
}

// Builds the table on the first call and hands out the same rows afterwards. The parameterised
// tests take their rows from it, and the coverage test looks product ids up in it.
const std::vector<SModelRow>& Models()
{
    // Rows keep only a pointer into this text and the one below, so both have to be static and
    // built before the rows. A temporary string would leave the pointers dangling.
    static const std::string genericCategories = GenericCategories();
    static const std::string brallo3SynthCategories = Brallo3SynthCategories();
    // Where older firmware has a row of its own, its OS range must not overlap the newer one: the
    // Brallo runs from 312 to 399, from 400 to 499 and from 500 on, and the Varro 4 from 100 to
    // 112 and from 113 on.
    static const std::vector<SModelRow> rows = {
        {.profile = "generic", .allowGeneric = true, .name = "Generic", .minOS = 0,
         .recommendedOS = 0, .maxOS = kNone, .backupExtension = "ubackup",
         .backupName = "Ulvo Generic Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {-1, 0, 1, 2, 3},
         .fileTypeNames = {{"ubackup", "Generic Backup"},
                           {"txt", "Unsupported File Extension: txt"}},
         .partitions = {{.name = "Generic", .id = 13, .noun = "file",
                         .flags = {.acceptsAnyKind = true, .backedUp = true, .dualView = true,
                                   .viewOptionA = true, .categoriesSettable = true,
                                   .viewOptionD = true, .compareTimes = true},
                         .kinds = "*", .categories = genericCategories.c_str()}}},
        {.profile = "varro4-ftv7", .name = "Ulvo Varro 4", .minOS = 100,
         .recommendedOS = 112, .maxOS = 112, .backupExtension = "uv4b",
         .backupName = "Ulvo Varro 4 Backup", .lowestKey = 36, .highestKey = 84,
         .contentVersions = {0},
         .fileTypeNames = {{"uv4p", "Ulvo Varro 4 Performance"},
                           {"UV4SBUNDLE", "Ulvo Varro 4 Program Bundle"}},
         .partitions = Varro4Partitions()},
        {.profile = "varro4-ftv8", .name = "Ulvo Varro 4", .minOS = 113,
         .recommendedOS = 130, .maxOS = kNone, .backupExtension = "uv4b",
         .backupName = "Ulvo Varro 4 Backup", .lowestKey = 36, .highestKey = 84,
         .contentVersions = {0, 1}, .fileTypeNames = {{"uv4b", "Ulvo Varro 4 Backup"}},
         .partitions = Varro4Partitions()},
        {.profile = "ostra", .name = "Ulvo Ostra", .minOS = 150,
         .recommendedOS = 150, .maxOS = kNone, .backupExtension = "uob",
         .backupName = "Ulvo Ostra Backup", .lowestKey = 21, .highestKey = 108,
         .contentVersions = {0},
         .fileTypeNames = {{"uop", "Ulvo Ostra Program"},
                           {"uopbundle", "Ulvo Ostra Program Bundle"},
                           {"usmp3", "Ulvo Ostra Sample"},
                           {"usmp", "Unsupported File Extension: usmp"}},
         .partitions = OstraPartitions(false)},
        {.profile = "ostra2", .name = "Ulvo Ostra 2", .minOS = 100,
         .recommendedOS = 100, .maxOS = kNone, .backupExtension = "uo2b",
         .backupName = "Ulvo Ostra 2 Backup", .lowestKey = 21, .highestKey = 108,
         .contentVersions = {0},
         .fileTypeNames = {{"upno", "Ulvo Ostra 2 Piano"}, {"updl", "Ulvo Ostra 2 File"}},
         .partitions = OstraPartitions(true)},
        {.profile = "ostra2-73", .name = "Ulvo Ostra 2", .minOS = 100,
         .recommendedOS = 100, .maxOS = kNone, .backupExtension = "uo2b",
         .backupName = "Ulvo Ostra 2 Backup", .lowestKey = 28, .highestKey = 100,
         .contentVersions = {0}, .partitions = OstraPartitions(true)},
        {.profile = "brallo2", .name = "Ulvo Brallo 2", .minOS = 100,
         .recommendedOS = 300, .maxOS = kNone, .backupExtension = "ub2b",
         .backupName = "Ulvo Brallo 2 Backup", .lowestKey = 29, .highestKey = 101,
         .contentVersions = {0},
         .fileTypeNames = {{"ub2p", "Ulvo Brallo 2 Program"},
                           {"ub2synthpb", "Ulvo Brallo 2 Synth Program Bundle"},
                           {"ub2b", "Ulvo Brallo 2 Backup"}},
         .partitions = Brallo2Partitions(true)},
        {.profile = "brallo2-ftv6", .name = "Ulvo Brallo 2", .minOS = 100,
         .recommendedOS = 300, .maxOS = kNone, .backupExtension = "ub2exb",
         .backupName = "Ulvo Brallo 2 EX Backup", .lowestKey = 29, .highestKey = 101,
         .contentVersions = {0},
         .fileTypeNames = {{"ub2pb", "Unsupported File Extension: ub2pb"},
                           {"updl", "Unsupported File Extension: updl"}},
         .partitions = Brallo2Partitions(false)},
        {.profile = "brallo3", .name = "Ulvo Brallo 3", .minOS = 250,
         .recommendedOS = 254, .maxOS = kNone, .backupExtension = "ub3b",
         .backupName = "Ulvo Brallo 3 Backup", .lowestKey = 29, .highestKey = 101,
         .contentVersions = {3},
         .fileTypeNames = {{"ub3f", "Ulvo Brallo 3 Program"},
                           {"ub3sbundle", "Ulvo Brallo 3 Song Bundle"}},
         .partitions = Brallo3Partitions(brallo3SynthCategories.c_str())},
        {.profile = "brallo4", .name = "Ulvo Brallo 4", .minOS = 90,
         .recommendedOS = 100, .maxOS = kNone, .backupExtension = "ub4b",
         .backupName = "Ulvo Brallo 4 Backup", .lowestKey = 29, .highestKey = 101,
         .contentVersions = {0},
         .fileTypeNames = {{"ub4g", "Ulvo Brallo 4 File"},
                           {"ub4nbundle", "Ulvo Brallo 4 Piano Preset Bundle"}},
         .partitions = Brallo4Partitions()},
        {.profile = "dremo", .name = "Ulvo Dremo", .minOS = 200,
         .recommendedOS = 214, .maxOS = kNone, .backupExtension = "udb",
         .backupName = "Ulvo Dremo Backup", .lowestKey = 36, .highestKey = 84,
         .contentVersions = {0},
         .fileTypeNames = {{"udi", "Ulvo Dremo Sample"}, {"uds", "Ulvo Dremo Wave"}},
         .partitions = DremoPartitions("usmp udi")},
        {.profile = "dremo-old-samples", .name = "Ulvo Dremo", .minOS = 200,
         .recommendedOS = 214, .maxOS = kNone, .backupExtension = "udb",
         .backupName = "Ulvo Dremo Backup", .lowestKey = 36, .highestKey = 84,
         .contentVersions = {0}, .partitions = DremoPartitions("usmp udi")},
        // The models added since, by product id.
        {.profile = "brallo", .name = "Ulvo Brallo", .minOS = 500,
         .recommendedOS = 508, .maxOS = kNone, .backupExtension = "ubb",
         .backupName = "Ulvo Brallo Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0},
         .fileTypeNames = {{"usp", "Ulvo Brallo Piano"}, {"ubs", "Ulvo Brallo Synth Program"},
                           {"ubb", "Ulvo Brallo Backup"}},
         .partitions = BralloPartitions(false, "usp upno")},
        {.profile = "brallo-preupnov5", .name = "Ulvo Brallo", .minOS = 400,
         .recommendedOS = 420, .maxOS = 499, .backupExtension = "ubb",
         .backupName = "Ulvo Brallo Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0}, .partitions = BralloPartitions(true, "usp upno")},
        {.profile = "brallo-prev400", .name = "Ulvo Brallo", .minOS = 312,
         .recommendedOS = 399, .maxOS = 399, .backupExtension = "ubb",
         .backupName = "Ulvo Brallo Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0},
         .fileTypeNames = {{"upno", "Unsupported File Extension: upno"},
                           {"usp", "Ulvo Brallo Piano"}},
         .partitions = BralloPartitions(true, "usp")},
        {.profile = "fennik3", .name = "Ulvo Fennik 3", .minOS = 250,
         .recommendedOS = 314, .maxOS = kNone, .backupExtension = "ufb",
         .backupName = "Ulvo Fennik 3 Backup", .lowestKey = 36, .highestKey = 96,
         .contentVersions = {0},
         .fileTypeNames = {{"ufop", "Ulvo Fennik 3 Preset"}, {"ufpg", "Ulvo Fennik 3 Program"}},
         .partitions = Fennik3Partitions("1A 3A 3B 4A")},
        {.profile = "fennik3-preupnov5", .name = "Ulvo Fennik 3",
         .minOS = 100, .recommendedOS = 206, .maxOS = 206, .backupExtension = "ufb",
         .backupName = "Ulvo Fennik 3 Backup", .lowestKey = 29, .highestKey = 101,
         .contentVersions = {0}, .partitions = Fennik3Partitions("1A 3A 3B 4A")},
        {.profile = "brallo-ex", .name = "Ulvo Brallo EX", .minOS = 550,
         .recommendedOS = 608, .maxOS = kNone, .backupExtension = "ubb",
         .backupName = "Ulvo Brallo Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0}, .fileTypeNames = {{"upno", "Ulvo Brallo EX Piano"}},
         .partitions = BralloPartitions(false, "usp upno")},
        {.profile = "brallo-ex-preupnov5", .name = "Ulvo Brallo EX",
         .minOS = 400, .recommendedOS = 516, .maxOS = 549, .backupExtension = "ubb",
         .backupName = "Ulvo Brallo Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0}, .partitions = BralloPartitions(true, "usp upno")},
        {.profile = "merk2", .name = "Ulvo Merk2", .minOS = 100,
         .recommendedOS = 132, .maxOS = kNone, .backupExtension = "umb",
         .backupName = "Ulvo Merk2 Backup", .lowestKey = 0, .highestKey = 0, .contentVersions = {0},
         .fileTypeNames = {{"upip", "Ulvo Merk2 File"}, {"umpg", "Ulvo Merk2 Program"}},
         .partitions = OrganPartitions({.merk2 = true,
                                        .program = "umpg",
                                        .live = "umli",
                                        .settingsName = "System",
                                        .settings = "umsy"})},
        {.profile = "fennik3hp", .name = "Ulvo Fennik 3 HP", .minOS = 100,
         .recommendedOS = 314, .maxOS = kNone, .backupExtension = "ufb",
         .backupName = "Ulvo Fennik 3 Backup", .lowestKey = 29, .highestKey = 101,
         .contentVersions = {0}, .fileTypeNames = {{"ufb", "Ulvo Fennik 3 HP Backup"}},
         .partitions = Fennik3Partitions("01:1 02:1 02:2 02:3")},
        {.profile = "merk2d", .name = "Ulvo Merk2D", .minOS = 100,
         .recommendedOS = 112, .maxOS = kNone, .backupExtension = "um2b",
         .backupName = "Ulvo Merk2D Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0}, .fileTypeNames = {{"um2p", "Ulvo Merk2D Program"}},
         .partitions = OrganPartitions({.program = "um2p",
                                        .live = "um2l",
                                        .settingsName = "System",
                                        .settings = "um2s"})},
        {.profile = "lunder", .name = "Ulvo Lunder", .minOS = 100,
         .recommendedOS = 148, .maxOS = kNone, .backupExtension = "ulb",
         .backupName = "Ulvo Lunder Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0},
         .fileTypeNames = {{"ulpg", "Ulvo Lunder Program"}, {"ulb", "Ulvo Lunder Backup"}},
         .partitions = LunderPartitions()},
        {.profile = "lunder2", .name = "Ulvo Lunder 2", .minOS = 100,
         .recommendedOS = 120, .maxOS = kNone, .backupExtension = "ul2b",
         .backupName = "Ulvo Lunder 2 Backup", .lowestKey = 21, .highestKey = 108,
         .contentVersions = {0},
         .fileTypeNames = {{"ul2pb", "Ulvo Lunder 2 Program Bundle"},
                           {"usmp", "Ulvo Lunder 2 Sample"}},
         .partitions = Lunder2Partitions(kLunder2)},
        {.profile = "lunder2-early", .name = "Ulvo Lunder 2", .minOS = 100,
         .recommendedOS = 120, .maxOS = kNone, .backupExtension = "ul2b",
         .backupName = "Ulvo Lunder 2 Backup", .lowestKey = 28, .highestKey = 100,
         .contentVersions = {0}, .partitions = Lunder2Partitions(kLunder2)},
        {.profile = "fennik4d", .name = "Ulvo Fennik 4", .minOS = 100,
         .recommendedOS = 120, .maxOS = kNone, .backupExtension = "uf4db",
         .backupName = "Ulvo Fennik 4D Backup", .lowestKey = 36, .highestKey = 96,
         .contentVersions = {0}, .fileTypeNames = {{"uf4pb", "Ulvo Fennik 4 Program Bundle"}},
         .partitions = Fennik4Partitions()},
        {.profile = "fennik4-sw", .name = "Ulvo Fennik 4", .minOS = 100,
         .recommendedOS = 120, .maxOS = kNone, .backupExtension = "uf4b",
         .backupName = "Ulvo Fennik 4SW/HP Backup", .lowestKey = 29, .highestKey = 101,
         .contentVersions = {0}, .partitions = Fennik4Partitions()},
        {.profile = "varro-a1", .name = "Ulvo Varro A1", .minOS = 100,
         .recommendedOS = 134, .maxOS = kNone, .backupExtension = "uvab",
         .backupName = "Ulvo Varro A1 Backup", .lowestKey = 36, .highestKey = 84,
         .contentVersions = {0, 1},
         .fileTypeNames = {{"uvap", "Ulvo Varro A1 Performance"},
                           {"uvasbundle", "Ulvo Varro A1 Program Bundle"}},
         .partitions = VarroA1Partitions()},
        {.profile = "fennik5", .name = "Ulvo Fennik 5", .minOS = 100,
         .recommendedOS = 140, .maxOS = kNone, .backupExtension = "uf5b",
         .backupName = "Ulvo Fennik 5 Backup", .lowestKey = 36, .highestKey = 96,
         .contentVersions = {0, 1},
         .fileTypeNames = {{"uf5tbundle", "Ulvo Fennik 5 Song Bundle"},
                           {"uf5t", "Ulvo Fennik 5 Song"}},
         .partitions = Fennik5Partitions(true)},
        {.profile = "fennik5-ftv8", .name = "Ulvo Fennik 5", .minOS = 100,
         .recommendedOS = 140, .maxOS = kNone, .backupExtension = "uf5b",
         .backupName = "Ulvo Fennik 5 Backup", .lowestKey = 29, .highestKey = 101,
         .contentVersions = {0, 1},
         .fileTypeNames = {{"uf5tbundle", "Unsupported File Extension: uf5tbundle"}},
         .partitions = Fennik5Partitions(false)},
        {.profile = "lunder3", .name = "Ulvo Lunder 3", .minOS = 100,
         .recommendedOS = 122, .maxOS = kNone, .backupExtension = "ul3b",
         .backupName = "Ulvo Lunder 3 Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0, 1},
         .fileTypeNames = {{"ul3pbundle", "Ulvo Lunder 3 Program Bundle"}},
         .partitions = Lunder2Partitions(kLunder3)},
        {.profile = "lunder3-early", .name = "Ulvo Lunder 3", .minOS = 100,
         .recommendedOS = 122, .maxOS = kNone, .backupExtension = "ul3b",
         .backupName = "Ulvo Lunder 3 Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0, 1},
         .partitions =
             [] {
                 // A copy, so the row of the later unit keeps its two piano entries; the early one
                 // takes "upno" once and is otherwise the same.
                 SLunderGeneration early = kLunder3;
                 early.pianoKinds = "upno";
                 return Lunder2Partitions(early);
             }()},
        {.profile = "fennik6", .name = "Ulvo Fennik 6", .minOS = 250,
         .recommendedOS = 250, .maxOS = kNone, .backupExtension = "uf6b",
         .backupName = "Ulvo Fennik 6 Backup", .lowestKey = 28, .highestKey = 100,
         .contentVersions = {1},
         .fileTypeNames = {{"usmp3", "Ulvo Fennik 6 Sample"},
                           {"uf6pbundle", "Ulvo Fennik 6 Program Bundle"}},
         .partitions = OstraDesignPartitions({.pianoKinds = "upno upno",
                                              .program = "uf6p",
                                              .bundle = "uf6pbundle",
                                              .live = "uf6l",
                                              .settings = "uf6t",
                                              .programLocations = "11 21 22 23"})},
        {.profile = "lunder4", .name = "Ulvo Lunder 4", .minOS = 250,
         .recommendedOS = 250, .maxOS = kNone, .backupExtension = "ul4b",
         .backupName = "Ulvo Lunder 4 Backup", .lowestKey = 21, .highestKey = 108,
         .contentVersions = {0},
         .fileTypeNames = {{"ul4pbundle", "Ulvo Lunder 4 Program Bundle"},
                           {"ul4t", "Ulvo Lunder 4 File"}},
         .partitions = OstraDesignPartitions({.pianoKinds = "upno upno",
                                              .program = "ul4p",
                                              .bundle = "ul4pbundle",
                                              .live = "ul4l",
                                              .settings = "ul4t",
                                              .programLocations = "11 15 21 22"})},
        {.profile = "lunder4-early", .name = "Ulvo Lunder 4", .minOS = 250,
         .recommendedOS = 250, .maxOS = kNone, .backupExtension = "ul4b",
         .backupName = "Ulvo Lunder 4 Backup", .lowestKey = 21, .highestKey = 108,
         .contentVersions = {0},
         .partitions = OstraDesignPartitions({.pianoKinds = "upno",
                                              .program = "ul4p",
                                              .bundle = "ul4pbundle",
                                              .live = "ul4l",
                                              .settings = "ul4t",
                                              .programLocations = "11 15 21 22"})},
        {.profile = "dremo2", .name = "Ulvo Dremo 2", .minOS = 80,
         .recommendedOS = 100, .maxOS = kNone, .backupExtension = "ud2b",
         .backupName = "Ulvo Dremo 2 Backup", .lowestKey = 36, .highestKey = 96,
         .contentVersions = {0},
         .fileTypeNames = {{"ud2p", "Ulvo Dremo 2 Program"}, {"usmp3", "Ulvo Dremo 2 Sample"}},
         .partitions = Dremo2Partitions(true)},
        {.profile = "dremo2-24-banks", .name = "Ulvo Dremo 2", .minOS = 80,
         .recommendedOS = 100, .maxOS = kNone, .backupExtension = "ud2b",
         .backupName = "Ulvo Dremo 2 Backup", .lowestKey = 36, .highestKey = 96,
         .contentVersions = {0}, .partitions = Dremo2Partitions(true)},
        {.profile = "dremo2-unsorted", .name = "Ulvo Dremo 2", .minOS = 80,
         .recommendedOS = 100, .maxOS = kNone, .backupExtension = "ud2b",
         .backupName = "Ulvo Dremo 2 Backup", .lowestKey = 36, .highestKey = 96,
         .contentVersions = {0}, .partitions = Dremo2Partitions(false)},
        {.profile = "lunder5", .name = "Ulvo Lunder 5", .minOS = 100,
         .recommendedOS = 100, .maxOS = kNone, .backupExtension = "ul5b",
         .backupName = "Ulvo Lunder 5 Backup", .lowestKey = 21, .highestKey = 108,
         .contentVersions = {0},
         .fileTypeNames = {{"ul5pbundle", "Ulvo Lunder 5 Program Bundle"},
                           {"ul5l", "Ulvo Lunder 5 File"}},
         .partitions = OstraDesignPartitions({.second = true,
                                              .pianoKinds = "upno upno",
                                              .program = "ul5p",
                                              .bundle = "ul5pbundle",
                                              .live = "ul5l",
                                              .settings = "ul5t",
                                              .programLocations = "11 15 21 22"})},
        {.profile = "lunder6", .name = "Ulvo Lunder 6", .minOS = 100,
         .recommendedOS = 100, .maxOS = kNone, .backupExtension = "ul6b",
         .backupName = "Ulvo Lunder 6 Backup", .lowestKey = 28, .highestKey = 100,
         .contentVersions = {0},
         .fileTypeNames = {{"ul6p", "Ulvo Lunder 6 Program"}, {"ul6b", "Ulvo Lunder 6 Backup"}},
         .partitions = OstraDesignPartitions({.second = true,
                                              .pianoKinds = "upno upno",
                                              .program = "ul6p",
                                              .bundle = "ul6pbundle",
                                              .live = "ul6l",
                                              .settings = "ul6t",
                                              .programLocations = "11 15 16 21"})},
        {.profile = "tolva3", .name = "Ulvo Tolva 3", .minOS = 100,
         .recommendedOS = 112, .maxOS = kNone, .backupExtension = "ut3b",
         .backupName = "Ulvo Tolva 3 Backup", .lowestKey = 0, .highestKey = 0,
         .contentVersions = {0}, .fileTypeNames = {{"ut3pbundle", "Ulvo Tolva 3 Program Bundle"}},
         .partitions = Tolva3Partitions()},
    };
    return rows;
}

// What the connection learns of an instrument: the USB device's product id, OS version,
// build and variant, the file-transfer version its control protocol lists, and the names of
// the partitions the file-transfer client lists at that version, in the instrument's order.
struct SConnection {
    // Empty partitions are the sign that connecting or listing failed, so callers that need the
    // list check it first. If only the listing fails, the caps are filled all the same.
    SCaps caps;
    wxArrayString partitions;
};

// Receives the answer of the control protocol, which arrives while events are being pumped and not
// within the call that sends the query.
class CProtocolQuery : public Orsk::Protocol::Ctrl::ICtrlProtocol {
public:
    void OnProtocolQueryCompleted(int result) override { m_result = result; }
    // Starts at -1 for "no answer yet". Connect waits until it is no longer negative, then looks
    // at whether the query was completed.
    int m_result = -1;
};

// Plugs a virtual instrument in, asks for its protocols and lists its partitions, with the event
// pump running between the steps so that replies can arrive. A failed step gives back what was
// gathered so far instead of failing the test itself, because the caller knows which check to
// report.
SConnection Connect(const Sim::SInstrumentProfile& profile)
{
    SConnection connection;
    // The port works on the instrument, and the protocol on the port and the query object. Locals
    // are destroyed in reverse order, so each one outlives those that were given it; keep the
    // declarations in this order.
    Sim::CVirtualInstrument instrument(profile);
    Sim::CLoopbackPort port(instrument);
    CProtocolQuery query;
    Orsk::Protocol::Ctrl::CCtrlProtocol ctrl(&port, &query);
    // The steps depend on each other and the chain stops at the first that fails: the query can't
    // be sent before the port is open, and the result means nothing before it has arrived.
    if (!port.Plug() || !Sorvel::Test::PumpUntil([&] { return port.IsOpen(); }) ||
        ctrl.QueryProtocols() != Orsk::Protocol::Ctrl::CCtrlProtocol::QUERY_SENT ||
        !Sorvel::Test::PumpUntil([&] { return query.m_result >= 0; }) ||
        query.m_result != Orsk::Protocol::Ctrl::ICtrlProtocol::QUERY_COMPLETED) {
        return connection;
    }
    // Has to come after the completed query, since the version is taken from the protocol list
    // that the instrument sent.
    const int version = ctrl.GetProtocolVersion(kFileTransferSlot);
    // Only the file-transfer version was learned over the link; product id, OS version, build and
    // variant are copied from the profile.
    connection.caps = SCaps{profile.productId, profile.osVersion, profile.osBuild, static_cast<uint32_t>(version),
                            profile.variant};
    Sorvel::Test::CFileTransferDriver files(&port, version);
    // The client has to settle before it can be asked for a list. If it doesn't, the partitions
    // stay empty and the caller's first check fails.
    if (files.AwaitIdle()) {
        for (const wxString& name : files.ListPartitions())
            connection.partitions.Add(name);
    }
    return connection;
}

// Writes a bank layout as the rows do. Two entries with the labels "A" and "B", the partition
// "Piano" and the slot noun "Layer" give "A Piano, B Piano / Layer".
std::string LayoutText(const SPartition& partition)
{
    const SBankLayout& layout = partition.GetBankLayout();
    // Without entries even a slot noun is ignored, so that a partition without a layout compares
    // equal to the empty default of a row.
    if (layout.entryCount == 0) {
        return "";
    }
    std::string text;
    for (uint32_t i = 0; i < layout.entryCount; ++i) {
        const SBankLayout::SEntry& entry = layout.entries[i];
        // Entries hold indexes rather than texts, so one label or partition name can serve several
        // of them, as "A" does in "A Piano, A Samp Lib".
        const wxString label = layout.labels[static_cast<size_t>(entry.labelIndex)];
        text += i == 0 ? "" : ", ";
        // The blank belongs to the label and goes with it: an entry without one reads "Piano", not
        // " Piano".
        text += (label.empty() ? wxString() : label + " ") +
                layout.depNames[static_cast<size_t>(entry.depIndex)];
    }
    return text + " / " + layout.slotNoun.ToStdString();
}

// Uses the plain getters and not the Shown ones, which put a fallback where the model names
// nothing. With those, a missing noun could not be told from a given one.
std::string NounText(const SPartition& partition)
{
    return (partition.GetNouns().GetSingularAlt() + "|" + partition.GetNouns().GetPluralAlt() + "|" +
            partition.GetNouns().GetSingular() + "|" + partition.GetNouns().GetPlural())
        .ToStdString();
}

// The row's side of the same comparison. Order and separator have to stay as in the overload
// above, or each partition would differ.
std::string NounText(const SNouns& nouns)
{
    return std::string(nouns.singularAlt) + "|" + nouns.pluralAlt + "|" + nouns.singular + "|" +
           nouns.plural;
}

// Joins the texts of four chosen locations. 0 shows how counting begins, and 4, 5 and 6 are where
// groups of four, five or six pass to the next one: 4 reads 21 in groups of four, while 5 does so
// in groups of five and 6 in groups of six.
std::string LocationText(const SPartition& partition)
{
    std::string text;
    for (uint32_t location : {0u, 4u, 5u, 6u}) {
        text += (text.empty() ? "" : " ") + partition.FormatLocation(location).ToStdString();
    }
    return text;
}

// "id=name" of every category, sorted by id, from the partition's list.
std::vector<std::string> CategoryTexts(const SPartition& partition)
{
    // Id and name are kept as a pair so that sorting goes by number: as finished texts, "10="
    // would come before "2=". Entries with the same id are all kept, so a category listed twice is
    // noticed.
    std::vector<std::pair<int32_t, std::string>> entries;
    for (const auto& entry : partition.GetCategoryList()) {
        entries.emplace_back(entry.id, entry.name.ToStdString());
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> texts;
    for (const auto& [id, name] : entries) {
        texts.push_back(std::to_string(id) + "=" + name);
    }
    return texts;
}

// The same from a row's description: a bare id has its shared name; in a name of the row,
// "_" stands for a blank.
std::vector<std::string> ExpectedCategoryTexts(const char* description)
{
    // Splits the description at blanks and makes the same sorted texts as the partition's side.
    // "23=EPiano1 17" gives id 23 with the name "EPiano1" and id 17 with its shared name, and
    // comes out with 17 first. An empty description gives an empty list.
    std::vector<std::pair<int32_t, std::string>> entries;
    std::istringstream in(description);
    std::string token;
    while (in >> token) {
        const size_t equals = token.find('=');
        // Without "=" the position is npos, and substr then takes the whole token, so a bare id
        // needs no case of its own. A token that doesn't begin with a number makes stoi throw,
        // which fails the test.
        const int32_t id = std::stoi(token.substr(0, equals));
        // The first "=" ends the id; anything after it, further signs included, is part of the
        // name.
        std::string name = equals == std::string::npos ? GetCategoryName(id).ToStdString()
                                                       : token.substr(equals + 1);
        // Runs over shared names as well, so a shared name with an underscore in it would not
        // match the model's.
        std::replace(name.begin(), name.end(), '_', ' ');
        entries.emplace_back(id, name);
    }
    // Puts the ids in the order CategoryTexts uses, which frees the rows to list them in any
    // order.
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> texts;
    for (const auto& [id, name] : entries) {
        texts.push_back(std::to_string(id) + "=" + name);
    }
    return texts;
}

// Carries one table row as its parameter and no state. Each TEST_P below runs once for each row,
// with an instrument and a factory of its own.
class ModelConformance : public testing::TestWithParam<SModelRow> {};

TEST_P(ModelConformance, ComesOutAsDescribed)
{
    // Follows the way from instrument to model: connect, let the factory choose by the caps,
    // compare the model's own values, then tell it the listed partitions and compare each of
    // those. Conditions that later lines rely on are asserted; the rest are expectations, so one
    // run can report several differences.
    const SModelRow& row = GetParam();
    const SConnection connection = Connect(Sim::GetModelProfile(row.profile));
    ASSERT_FALSE(connection.partitions.empty()) << "the instrument was not listed";
    CFactory factory;
    factory.AllowGenericProduct(row.allowGeneric);
    // The product is dereferenced next, so anything but 0 has to stop the test here. The factory
    // stays in scope for as long as the model is used.
    ASSERT_EQ(factory.Select(connection.caps), 0);
    CProductBase& model = *factory.GetProduct();

    EXPECT_EQ(model.GetName(), row.name);
    EXPECT_EQ(model.GetMinOSVersion(), row.minOS);
    EXPECT_EQ(model.GetRecommendedOSVersion(), row.recommendedOS);
    EXPECT_EQ(model.GetMaxOSVersion(), row.maxOS);
    EXPECT_EQ(model.GetBackupExtension(), row.backupExtension);
    EXPECT_EQ(model.GetBackupName(), row.backupName);
    EXPECT_EQ(model.GetLowestKey(), row.lowestKey);
    EXPECT_EQ(model.GetHighestKey(), row.highestKey);
    // Asks for each version from -1 to 3 and compares the whole set, so one supported too many
    // fails just as one too few does.
    std::vector<int> supported;
    for (int version = -1; version <= 3; ++version) {
        if (model.IsContentVersionSupported(version)) {
            supported.push_back(version);
        }
    }
    EXPECT_EQ(supported, row.contentVersions);
    // The extension goes into the message, since the two names alone would not always tell which
    // pair failed.
    for (const auto& [extension, typeName] : row.fileTypeNames) {
        EXPECT_EQ(model.GetFileTypeName(extension), typeName) << extension;
    }

    // Every partition the instrument lists is one of the model's, at the index it was
    // listed at; every partition of the model was listed.
    model.UpdatePartitionIndex(connection.partitions);
    // The two counts and the search below work together: if each listed name has a row and the
    // numbers agree, no partition of the model can be missing from the list, provided that no name
    // occurs twice.
    EXPECT_EQ(model.GetPartitionMap().size(), row.partitions.size());
    EXPECT_EQ(connection.partitions.size(), row.partitions.size());
    for (size_t index = 0; index < connection.partitions.size(); ++index) {
        const wxString& listed = connection.partitions[index];
        SCOPED_TRACE(listed.ToStdString());
        // By name and not by position, because the instrument's order may differ from the row's;
        // the index belongs to the instrument's list alone.
        const auto expected = std::find_if(row.partitions.begin(), row.partitions.end(),
                                           [&](const SPartitionRow& candidate) { return listed == candidate.name; });
        // Has to be an assertion, as the lines below read through the iterator.
        ASSERT_NE(expected, row.partitions.end()) << "a partition the model does not describe";
        const SPartition& partition = model.GetPartitionByIndex(static_cast<unsigned>(index));
        // Compares addresses: the lookup by index and the lookup by name must reach the same
        // object, not two that look alike.
        EXPECT_EQ(&partition, &model.GetPartition(expected->name));
        EXPECT_EQ(partition.GetName(), expected->name);
        EXPECT_EQ(partition.GetId(), expected->id);
        EXPECT_EQ(partition.GetItemNoun(), expected->noun);
        // Both sides go through FlagRow, so a difference shows up in its text form instead of as
        // two structs that can't be printed.
        EXPECT_EQ(FlagRow(partition.GetFlags()), FlagRow(PartitionFlags(expected->flags)));
        EXPECT_EQ(Extensions(partition.GetKinds().GetPrimarySpecs()), expected->kinds);
        EXPECT_EQ(Extensions(partition.GetKinds().GetConvertibleSpecs()), expected->convertible);
        EXPECT_EQ(CheckCodes(partition.GetChecks()), expected->checks);
        // The first character of the text decides: an empty string begins with its terminator,
        // which is 0, and so expects no bundle.
        EXPECT_EQ(partition.HasBundle(), *expected->bundle != 0);
        EXPECT_EQ(partition.GetBundleExtension(), expected->bundle);
        EXPECT_EQ(LayoutText(partition), expected->layout);
        EXPECT_EQ(NounText(partition), NounText(expected->nouns));
        EXPECT_EQ(LocationText(partition), expected->locations);
        // Compares ids and names together, so an id under the wrong name fails as well as a
        // missing one.
        EXPECT_EQ(CategoryTexts(partition), ExpectedCategoryTexts(expected->categories));
        // The same limit is expected of each partition on each model, so it has no column in the
        // table.
        EXPECT_EQ(partition.GetNameLimit(), 17);
    }
    // One past the last listed index. The model must still answer: the generic one with its
    // "Generic" partition, the others with a partition whose name is empty.
    EXPECT_EQ(model.GetPartitionByIndex(static_cast<unsigned>(connection.partitions.size())).GetName(),
              row.allowGeneric ? "Generic" : "");
}

// The kinds a partition takes, as "code min-max" texts sorted; "*" for every kind. A
// maximum of -1 stands for none.
std::vector<std::string> KindTexts(const CFileSpecList& specs)
{
    // Has to produce the same texts as the overload for a profile, although the two sources mark
    // an open range differently. A single spec for any type makes the rest irrelevant and gives
    // "*" alone.
    std::vector<std::string> texts;
    for (const auto& spec : specs) {
        if (spec->GetType().IsAny())
            return {"*"};
        // A negative minimum is raised to 0, since the profile's side has no negative bound: -1
        // and 0 both read "0-". The maximum is left alone, because its -1 is the agreed sign for
        // no limit.
        texts.push_back(spec->GetType().ToString().ToStdString() + " " +
                        std::to_string(std::max(spec->GetMinVersion(), 0)) + "-" + std::to_string(spec->GetMaxVersion()));
    }
    std::sort(texts.begin(), texts.end());
    // unique only drops neighbours, so the sort has to come first. Two specs with the same code
    // and the same range count as one kind here, whereas two with different ranges both stay.
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

std::vector<std::string> KindTexts(const Sim::SPartitionProfile& partition)
{
    // In a profile an empty list means that any kind is taken, the opposite of the model's side,
    // where an empty list means that the kinds are unknown.
    if (partition.kinds.empty())
        return {"*"};
    // Maps the profile's sign for "no limit" to -1. Other values are widened to 64 bits, so a
    // large unsigned version stays positive and can't be mistaken for that sign.
    auto bound = [](uint32_t value, uint32_t none) { return value == none ? -1 : static_cast<int64_t>(value); };
    std::vector<std::string> texts;
    for (const Sim::SAcceptedKind& kind : partition.kinds) {
        // The code is turned into text by the same type that the specs use, so that equal codes
        // read alike on both sides.
        texts.push_back(Orsk::FileStream::STypeCode::FromInt(static_cast<int32_t>(kind.typeCode)).ToString().ToStdString() +
                        " " + std::to_string(kind.minVersion) + "-" +
                        std::to_string(bound(kind.maxVersion, UINT32_MAX)));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The virtual instrument refuses a kind or version its partition does not take; the model
// sends exactly those it takes, so the two lists must agree or a transfer the program
// allows would be refused (or one it refuses would pass).
TEST_P(ModelConformance, InstrumentTakesTheKindsTheModelSends)
{
    // Connects and selects just as the first test does, since the model's index is filled only
    // from a listed instrument.
    const SModelRow& row = GetParam();
    const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(row.profile);
    const SConnection connection = Connect(profile);
    ASSERT_FALSE(connection.partitions.empty()) << "the instrument was not listed";
    CFactory factory;
    factory.AllowGenericProduct(row.allowGeneric);
    ASSERT_EQ(factory.Select(connection.caps), 0);
    CProductBase& model = *factory.GetProduct();
    model.UpdatePartitionIndex(connection.partitions);
    // The index counts the profile's partitions and is used for the model as well. That holds
    // because the model was told the names in the order in which the instrument listed its own.
    for (size_t index = 0; index < profile.partitions.size(); ++index) {
        SCOPED_TRACE(profile.partitions[index].name);
        const SPartition& partition = model.GetPartitionByIndex(static_cast<unsigned>(index));
        // The program sends nothing to a partition whose kinds it does not know.
        if (partition.GetKinds().GetPrimarySpecs().IsEmpty())
            continue;
        // Compares the lists as printed text, which shows all the kinds of both sides next to each
        // other when they differ.
        EXPECT_EQ(testing::PrintToString(KindTexts(profile.partitions[index])),
                  testing::PrintToString(KindTexts(partition.GetKinds().GetPrimarySpecs())));
    }
}

// A product the factory serves without a row here would go unchecked.
TEST(ModelConformanceTable, CoversEveryProductTheFactoryServes)
{
    // Goes from the factory's catalogue to the table, by product id. One row is enough for a
    // product, so a further firmware or variant without a row is not noticed here. An entry
    // without a row doesn't stop the loop, and each one is reported.
    for (const SModelEntry& entry : GetModelCatalogue()) {
        const bool covered = std::any_of(Models().begin(), Models().end(), [&](const SModelRow& row) {
            // A row holds only the profile key, so the product id has to be looked up in the
            // simulated profile.
            return Sim::GetModelProfile(row.profile).productId == entry.productId;
        });
        EXPECT_TRUE(covered) << "product id " << entry.productId;
    }
}

// Every instrument the program looks for when it starts must be served by a model class,
// and the virtual instrument must be able to stand in for it.
TEST(ModelConformanceTable, ServesEveryProductOfTheStartupFilter)
{
    const auto& profiles = Sim::GetModelProfiles();
    // Three things are asked for each id: an entry in the catalogue, a profile to simulate it
    // with, and a factory that selects a product from what the connection found.
    for (const int32_t id : Orsk::USB::GetStartupProductIds()) {
        SCOPED_TRACE(testing::Message() << "product id " << id);
        // An expectation only, so a missing entry still lets the other two steps report what they
        // find.
        EXPECT_NE(FindModelEntry(static_cast<uint32_t>(id)), nullptr);
        // Takes the first profile with this id; further profiles of the same product are covered
        // by the table's own rows.
        const auto profile = std::find_if(profiles.begin(), profiles.end(), [id](const auto& model) {
            return model.profile.productId == id;
        });
        // The profile is read below, so an id without one ends the test, and the ids after it are
        // not looked at.
        ASSERT_NE(profile, profiles.end());
        // A new factory for each id, left at its default settings, so no selection can depend on
        // the one before it.
        CFactory factory;
        EXPECT_EQ(factory.Select(Connect(profile->profile).caps), 0);
    }
}

// Texts put a partition's nouns and bundle name between their words: where the model names
// none, the fallback stands there, so that no text reads "used by 1 s." or " Upload".
TEST_P(ModelConformance, EveryPartitionHasTheNounsItsTextsNeed)
{
    // Same way to a model as in the tests above, but this one compares nothing with the row: it
    // states rules that have to hold for any partition.
    const SModelRow& row = GetParam();
    const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(row.profile);
    const SConnection connection = Connect(profile);
    ASSERT_FALSE(connection.partitions.empty()) << "the instrument was not listed";
    CFactory factory;
    factory.AllowGenericProduct(row.allowGeneric);
    ASSERT_EQ(factory.Select(connection.caps), 0);
    CProductBase& model = *factory.GetProduct();
    model.UpdatePartitionIndex(connection.partitions);
    for (size_t index = 0; index < profile.partitions.size(); ++index) {
        SCOPED_TRACE(profile.partitions[index].name);
        const SPartition& partition = model.GetPartitionByIndex(static_cast<unsigned>(index));
        const Orsk::Product::CPartitionNouns& nouns = partition.GetNouns();
        // These are the texts a reader gets to see, fallbacks included, while the table test
        // compares the nouns as the model gives them. A partition may thus expect "|||" there and
        // still has to pass here.
        for (const wxString& text : {partition.GetItemNoun(), partition.GetShownBundleName(), nouns.ShownSingular(),
                                     nouns.ShownPlural(), nouns.ShownSingularAlt(), nouns.ShownPluralAlt()}) {
            EXPECT_FALSE(text.empty());
            // Stripping blanks at both ends must change nothing; a blank there would double the
            // one that the surrounding words bring along.
            EXPECT_EQ(text.Strip(wxString::both), text);
        }
        // The fallback may only stand in where there is no bundle; where the model names one, that
        // very name has to be shown.
        if (partition.HasBundle())
            EXPECT_EQ(partition.GetShownBundleName(), partition.GetBundleName());
        // A sound's texts name what plays it ("used by 1 program"), also on a model that
        // makes no bundles.
        if (partition.GetFlags().soundPartition)
            EXPECT_FALSE(nouns.GetSingularAlt().empty()) << "no noun for the files that use its sounds";
    }
}

// Registers the tests for each row under the profile's key. ValuesIn copies the rows, and those
// copies still point into the static texts that Models keeps.
INSTANTIATE_TEST_SUITE_P(EveryModel, ModelConformance, testing::ValuesIn(Models()),
                         [](const testing::TestParamInfo<SModelRow>& info) {
                             std::string name = info.param.profile;
                             // Test names may hold only letters, digits and underscores, so
                             // "brallo-ex" becomes "brallo_ex". Two keys that differ only in this
                             // sign would end up with the same name, which the framework rejects.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace

/*
 * Builds the partitions of a virtual instrument from tables. A family name leads to an ordered
 * list of storage kinds and partition names; the kind fixes block sizes, banks and common flags,
 * and a second table, matched by family and partition name, fixes the file kinds and versions
 * accepted. ModelPartitions joins the two, then sets what depends on the family: time comparison,
 * repeated names and format conversion. The tables stay unchanged once built, while a call returns
 * fresh profiles that the caller may alter.
 */
#include "sim/modelpartitions.h"

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Sim {

namespace {

// The kinds of storage an instrument has, each with the layout it has on every model.
enum EKind { NATIVE, PIANO, SAMPLES, PROGRAM, USER, LIVE, SETTINGS, PEDAL, WAVES, RAM };

// Letters follow the prefix: Banks("Bank ", 4, 16) gives "Bank A" to "Bank D", each of size 16. A
// count above 26 would run past 'Z' into other characters.
std::vector<SBankProfile> Banks(const char* prefix, int count, uint32_t size)
{
    std::vector<SBankProfile> banks;
    for (int b = 0; b < count; ++b)
        banks.push_back({std::string(prefix) + static_cast<char>('A' + b), size});
    return banks;
}

// Takes no family, so a kind has the same layout wherever it is used; ModelPartitions adds the
// differences between families afterwards. Both lambdas write into p by reference, so a case calls
// one of them first and then adjusts what it set.
SPartitionProfile Kind(EKind kind, std::string name)
{
    SPartitionProfile p;
    p.name = std::move(name);
    // Flash partitions: large erase blocks written in 512-byte units; what a deletion
    // frees stays taken until a clean.
    auto flash = [&](uint32_t blocks, std::vector<SBankProfile> banks) {
        p.eraseBlockSize = 65536;
        p.transferUnit = 512;
        p.blockCount = blocks;
        // CPartitionEraser::StartFormat leaves these out of its total: a partition of 64 blocks is
        // formatted as 62.
        p.reservedBlocks = 2;
        p.maxNameLength = 32;
        p.banks = std::move(banks);
        p.flags[SPartitionProfile::FLAG_DELETED_AWAITS_CLEAN] = true;
        p.flags[SPartitionProfile::FLAG_CRC_VALID] = true;
    };
    // Small partitions in EEPROM-like memory, written byte by byte; their space is a
    // number of locations in banks, not bytes.
    auto small = [&](uint32_t blocks, std::vector<SBankProfile> banks) {
        p.flags[SPartitionProfile::FLAG_BASIC_10] = true;
        p.eraseBlockSize = 1024;
        p.transferUnit = 1;
        p.blockCount = blocks;
        p.maxNameLength = 16;
        p.banks = std::move(banks);
        p.flags[SPartitionProfile::FLAG_CRC_VALID] = true;
    };
    // Each enumerator has its case and there is no default, so a compiler can warn when a new kind
    // is left out. Such a kind would come back with its name and otherwise the profile's defaults.
    switch (kind) {
    // The longer name limit has to come after flash, which sets 32. 64 blocks of 65536 bytes make
    // 4 MiB, reserved blocks included.
    case NATIVE: flash(64, {{"Files", 64}}); p.maxNameLength = 64; break;
    // 4096 blocks of 65536 bytes make 256 MiB, in four banks of 16.
    case PIANO: flash(4096, Banks("Bank ", 4, 16)); break;
    case SAMPLES: flash(2048, Banks("", 26, 32)); break;
    case PEDAL: flash(256, {{"Pedal", 16}}); break;
    case WAVES: flash(1024, {{"Waves", 64}}); break;
    case PROGRAM:
        // The same layout as USER, 8 banks of 16 and so 128 locations; the dependency flag set
        // next is the only thing Kind does differently for the two.
        small(512, Banks("", 8, 16));
        p.flags[SPartitionProfile::FLAG_DEPENDENCIES] = true;
        break;
    case USER: small(512, Banks("", 8, 16)); break;
    case LIVE: small(64, {{"Live", 8}}); break;
    case SETTINGS: small(64, {{"Settings", 4}}); break;
    case RAM: small(64, {{"RAM", 16}}); break;
    }
    return p;
}

using CLayout = std::vector<std::pair<EKind, const char*>>;

// The order of a list is the order in which the partitions are returned, and one kind may occur
// several times under different names, which is why a layout is a vector of pairs and not a map by
// kind. The keys view string literals, which last as long as the program, so ModelFamilies can
// hand out the views themselves.
const std::map<std::string_view, CLayout>& Families()
{
    // Has to be initialized before the map below, which copies it into four entries: "ostra",
    // "ostra2", "fennik6" and "lunder4". A change here reaches all four. What their partitions
    // accept still differs, through their own rows in kKindRows.
    static const CLayout stagePiano = {{NATIVE, "Piano (Native)"}, {PIANO, "Piano"},     {NATIVE, "Pedal (Native)"},
                                    {PEDAL, "Piano Pedal"},     {NATIVE, "Samp Lib (Native)"}, {SAMPLES, "Samp Lib"},
                                    {PROGRAM, "Program"},       {LIVE, "Live"},       {SETTINGS, "Settings"},
                                    {NATIVE, "E2P FFS"}};
    static const std::map<std::string_view, CLayout> families = {
        {"generic", {{NATIVE, "Generic"}}},
        {"varro4", {{USER, "Performance"}, {PROGRAM, "Program"}, {SETTINGS, "Settings"}}},
        {"ostra", stagePiano},
        {"ostra2", stagePiano},
        {"dremo", {{SAMPLES, "Samp Lib"}, {PROGRAM, "Program"}, {WAVES, "SDremo"}, {RAM, "RAMFS"}, {SETTINGS, "System"}}},
        {"fennik3",
         {{NATIVE, "Native (Piano)"}, {NATIVE, "Native (Samp Lib)"}, {PIANO, "Piano"}, {SAMPLES, "Samp Lib"},
          {PROGRAM, "Program"}, {LIVE, "Live"}, {SETTINGS, "System"}, {USER, "Organ Presets"}}},
        {"fennik4",
         {{NATIVE, "Piano (Native)"}, {NATIVE, "Samp Lib (Native)"}, {PIANO, "Piano"}, {SAMPLES, "Samp Lib"},
          {PROGRAM, "Program"}, {LIVE, "Live"}, {SETTINGS, "Settings"}}},
        {"fennik5",
         {{NATIVE, "Piano (Native)"}, {PIANO, "Piano"}, {NATIVE, "Samp Lib (Native)"}, {SAMPLES, "Samp Lib"},
          {PROGRAM, "Program"}, {USER, "Set List"}, {LIVE, "Live"}, {SETTINGS, "Settings"}}},
        {"fennik6", stagePiano},
        {"brallo", {{NATIVE, "Native (FFS)"}, {PIANO, "Piano"}, {PROGRAM, "Program"}, {USER, "Synth"}}},
        {"brallo2",
         {{NATIVE, "Piano (Native)"}, {PIANO, "Piano"}, {NATIVE, "Pedal (Native)"}, {PEDAL, "Piano Pedal"},
          {NATIVE, "Samp Lib (Native)"}, {SAMPLES, "Samp Lib"}, {PROGRAM, "Program"}, {USER, "Synth"}, {LIVE, "Live"},
          {SETTINGS, "Settings"}}},
        {"brallo3",
         {{NATIVE, "Piano (Native)"}, {PIANO, "Piano"}, {NATIVE, "Pedal (Native)"}, {PEDAL, "Piano Pedal"},
          {NATIVE, "Samp Lib (Native)"}, {SAMPLES, "Samp Lib"}, {WAVES, "SDremo"}, {PROGRAM, "Program"},
          {USER, "Song"}, {USER, "Synth"}, {LIVE, "Live"}, {SETTINGS, "Settings"}, {NATIVE, "E2P FFS"}}},
        {"brallo4",
         {{NATIVE, "Piano (Native)"}, {PIANO, "Piano"}, {NATIVE, "Pedal (Native)"}, {PEDAL, "Piano Pedal"},
          {NATIVE, "Samp Lib (Native)"}, {SAMPLES, "Samp Lib"}, {PROGRAM, "Program"}, {USER, "Synth Preset"},
          {USER, "Organ Preset"}, {USER, "Piano Preset"}, {LIVE, "Live"}, {SETTINGS, "Settings"}, {NATIVE, "E2P FFS"}}},
        {"merk2",
         {{NATIVE, "Pipe (Native)"}, {WAVES, "Pipe"}, {PROGRAM, "Program"}, {LIVE, "Live"}, {SETTINGS, "System"}}},
        {"tolva3",
         {{NATIVE, "Pipe (Native)"}, {WAVES, "Pipe"}, {PROGRAM, "Program"}, {LIVE, "Live"}, {SETTINGS, "Settings"},
          {NATIVE, "E2P FFS"}}},
        {"lunder",
         {{NATIVE, "Piano (Native)"}, {PIANO, "Piano"}, {NATIVE, "Pedal (Native)"}, {PROGRAM, "Program"},
          {LIVE, "Live"}, {SETTINGS, "System"}}},
        {"lunder2",
         {{NATIVE, "Piano (Native)"}, {PIANO, "Piano"}, {NATIVE, "Piano Pedal (Native)"}, {PEDAL, "Piano Pedal"},
          {NATIVE, "Samp Lib (Native)"}, {SAMPLES, "Samp Lib"}, {PROGRAM, "Program"}, {LIVE, "Live"},
          {SETTINGS, "Settings"}}},
        {"lunder4", stagePiano},
        {"varroa1", {{USER, "Performance"}, {PROGRAM, "Program"}, {SETTINGS, "Settings"}}},
        {"dremo2",
         {{NATIVE, "Samp Lib (Native)"}, {SAMPLES, "Samp Lib"}, {WAVES, "Transient"}, {PROGRAM, "Program"},
          {LIVE, "Live"}, {SETTINGS, "Settings"}, {NATIVE, "E2P FFS"}}},
    };
    return families;
}

// The kinds (and versions) each partition of a family takes, a row per kind, by partition
// name; a partition without a row takes every kind. The units of a family whose OS takes
// other versions say so in their profiles.
struct SKindRow {
    // Family and partition have to equal the names in Families() to the letter. A row that is
    // spelled otherwise matches nothing and raises no error: its partition loses that kind or, if
    // no other row is left for it, counts as unrestricted.
    std::string_view family;
    std::string_view partition;
    std::string_view kind;
    // A row that gives no versions keeps 0 to UINT32_MAX and so spans every version of its kind.
    uint32_t minVersion = 0;
    uint32_t maxVersion = UINT32_MAX;
};

// A partition may have several rows, each adding a kind or a further version range: "Settings" of
// "brallo4" takes both "ub4g" and "ub4t", and its "Piano" takes "upno" in two ranges. The hundreds
// of a version are its format, so 500 to 599 covers format 5 and 600 to 699 format 6. The order of
// a partition's rows becomes the order of its accepted kinds.
constexpr SKindRow kKindRows[] = {
    {"varro4",   "Performance",    "uv4p"},
    {"varro4",   "Program",        "uv4s"},
    {"varro4",   "Settings",       "uv4t"},
    {"ostra",    "Piano",          "upno", 500, 599},
    {"ostra",    "Piano",          "upno", 600, 699},
    {"ostra",    "Piano Pedal",    "updl"},
    {"ostra",    "Samp Lib",       "usmp", 300, 399},
    {"ostra",    "Program",        "uop"},
    {"ostra",    "Live",           "uol"},
    {"ostra",    "Settings",       "uos"},
    {"ostra2",   "Piano",          "upno", 500, 599},
    {"ostra2",   "Piano",          "upno", 600, 699},
    {"ostra2",   "Piano Pedal",    "updl"},
    {"ostra2",   "Samp Lib",       "usmp", 400, 499},
    {"ostra2",   "Program",        "uo2p"},
    {"ostra2",   "Live",           "uo2l"},
    {"ostra2",   "Settings",       "uo2t"},
    {"dremo",    "Samp Lib",       "udi"},
    {"dremo",    "Samp Lib",       "usmp", 0, 299},
    {"dremo",    "Program",        "udg"},
    {"dremo",    "SDremo",         "uds"},
    {"dremo",    "RAMFS",          "udr"},
    {"dremo",    "System",         "udsy"},
    {"brallo2",  "Piano",          "upno", 500, 599},
    {"brallo2",  "Piano",          "upno", 600, 699},
    {"brallo2",  "Piano Pedal",    "updl"},
    {"brallo2",  "Samp Lib",       "usmp", 0, 299},
    {"brallo2",  "Program",        "ub2p"},
    {"brallo2",  "Synth",          "ub2s"},
    {"brallo2",  "Live",           "ub2l"},
    {"brallo2",  "Settings",       "ub2y"},
    {"brallo3",  "Piano",          "upno", 500, 599},
    {"brallo3",  "Piano",          "upno", 600, 699},
    {"brallo3",  "Piano Pedal",    "updl"},
    {"brallo3",  "Samp Lib",       "usmp", 300, 399},
    {"brallo3",  "SDremo",         "usmp"},
    {"brallo3",  "Program",        "ub3f"},
    {"brallo3",  "Song",           "ub3s"},
    {"brallo3",  "Synth",          "ub3y"},
    {"brallo3",  "Live",           "ub3l"},
    {"brallo3",  "Settings",       "ub3t"},
    {"brallo4",  "Piano",          "upno", 500, 599},
    {"brallo4",  "Piano",          "upno", 600, 699},
    {"brallo4",  "Piano Pedal",    "updl"},
    {"brallo4",  "Samp Lib",       "usmp", 400, 499},
    {"brallo4",  "Program",        "ub4p"},
    {"brallo4",  "Synth Preset",   "ub4y"},
    {"brallo4",  "Organ Preset",   "ub4o"},
    {"brallo4",  "Piano Preset",   "ub4n"},
    {"brallo4",  "Live",           "ub4l"},
    {"brallo4",  "Settings",       "ub4g"},
    {"brallo4",  "Settings",       "ub4t"},
    {"brallo",   "Piano",          "upno", 400, 599},
    {"brallo",   "Piano",          "usp"},
    {"brallo",   "Program",        "ubpg"},
    {"brallo",   "Synth",          "ubs"},
    {"fennik3",  "Piano",          "upno", 400, 599},
    {"fennik3",  "Samp Lib",       "usmp", 0, 299},
    {"fennik3",  "Program",        "ufpg"},
    {"fennik3",  "Live",           "ufli"},
    {"fennik3",  "System",         "ufsy"},
    {"fennik3",  "Organ Presets",  "ufop"},
    {"merk2",    "Pipe",           "upip"},
    {"merk2",    "Program",        "umpg"},
    {"merk2",    "Live",           "umli"},
    {"merk2",    "System",         "umsy"},
    {"lunder",   "Piano",          "upno", 500, 599},
    {"lunder",   "Program",        "ulpg"},
    {"lunder",   "Live",           "ulli"},
    {"lunder",   "System",         "ulsy"},
    {"lunder2",  "Piano",          "upno", 500, 599},
    {"lunder2",  "Piano Pedal",    "updl"},
    {"lunder2",  "Samp Lib",       "usmp", 0, 299},
    {"lunder2",  "Program",        "ul2p"},
    {"lunder2",  "Live",           "ul2l"},
    {"lunder2",  "Settings",       "ul2s"},
    {"fennik4",  "Piano",          "upno", 500, 599},
    {"fennik4",  "Samp Lib",       "usmp", 0, 299},
    {"fennik4",  "Program",        "uf4p"},
    {"fennik4",  "Live",           "uf4l"},
    {"fennik4",  "Settings",       "uf4s"},
    {"varroa1",  "Performance",    "uvap"},
    {"varroa1",  "Program",        "uvas"},
    {"varroa1",  "Settings",       "uvat"},
    {"fennik5",  "Piano",          "upno", 500, 599},
    {"fennik5",  "Piano",          "upno", 600, 699},
    {"fennik5",  "Samp Lib",       "usmp", 0, 299},
    {"fennik5",  "Program",        "uf5p"},
    {"fennik5",  "Set List",       "uf5t"},
    {"fennik5",  "Live",           "uf5l"},
    {"fennik5",  "Settings",       "uf5s"},
    {"fennik6",  "Piano",          "upno", 500, 599},
    {"fennik6",  "Piano",          "upno", 600, 699},
    {"fennik6",  "Piano Pedal",    "updl"},
    {"fennik6",  "Samp Lib",       "usmp", 300, 399},
    {"fennik6",  "Program",        "uf6p"},
    {"fennik6",  "Live",           "uf6l"},
    {"fennik6",  "Settings",       "uf6t"},
    {"lunder4",  "Piano",          "upno", 500, 599},
    {"lunder4",  "Piano",          "upno", 600, 699},
    {"lunder4",  "Piano Pedal",    "updl"},
    {"lunder4",  "Samp Lib",       "usmp", 300, 399},
    {"lunder4",  "Program",        "ul4p"},
    {"lunder4",  "Live",           "ul4l"},
    {"lunder4",  "Settings",       "ul4t"},
    {"dremo2",   "Samp Lib",       "usmp", 300, 399},
    {"dremo2",   "Program",        "ud2p"},
    {"dremo2",   "Live",           "ud2l"},
    {"dremo2",   "Settings",       "ud2s"},
    {"dremo2",   "Transient",      "usmp"},
    {"tolva3",   "Pipe",           "upip"},
    {"tolva3",   "Program",        "ut3p"},
    {"tolva3",   "Live",           "ut3l"},
    {"tolva3",   "Settings",       "ut3t"},
};

// An empty result is how a partition without rows says that it has no restriction. Names are
// compared whole, so "brallo" does not pick up the rows of "brallo4".
std::vector<SAcceptedKind> PartitionKinds(std::string_view family, std::string_view partition)
{
    std::vector<SAcceptedKind> kinds;
    // The scan does not stop at the first match, as more rows may follow: "Samp Lib" of "dremo"
    // yields "udi" for all versions and then "usmp" for 0 to 299.
    for (const SKindRow& row : kKindRows)
        if (row.family == family && row.partition == partition)
            kinds.push_back({KindCode(row.kind), row.minVersion, row.maxVersion});
    return kinds;
}

// The families whose models keep no file per name: their instruments let programs and
// presets share a name, as a musician saves "Grand Hall" again in another bank.
const std::set<std::string_view>& RepeatingNameFamilies()
{
    // ModelPartitions applies this to PROGRAM and USER partitions alone: on "varro4",
    // "Performance" and "Program" may repeat names, while "Settings" may not.
    static const std::set<std::string_view> families = {"varro4", "dremo", "fennik3", "fennik4", "brallo", "brallo2",
                                                        "merk2", "tolva3", "lunder", "lunder2", "varroa1"};
    return families;
}

// Families whose units look at a file's time too. ModelPartitions narrows this by kind: on
// "brallo4" it flags five partitions, the four NATIVE ones, "E2P FFS" among them, and "Samp Lib".
const std::set<std::string_view>& TimeCompareFamilies()
{
    static const std::set<std::string_view> families = {"brallo4", "fennik6"};
    return families;
}

} // namespace

// Works in two passes over each partition: Kind supplies the layout that all families share, then
// the tables and sets above add what belongs to this family. The result is returned by value, so a
// model profile can drop partitions or replace their kinds without touching another model.
std::vector<SPartitionProfile> ModelPartitions(std::string_view family)
{
    const auto found = Families().find(family);
    // An unknown family stops here, before the iterator is dereferenced and before a partition is
    // built.
    if (found == Families().end())
        throw std::out_of_range("no partition layout for the model family " + std::string(family));
    std::vector<SPartitionProfile> partitions;
    for (const auto& [kind, name] : found->second) {
        // The profile has to be in the list first, since the settings below go through
        // partitions.back(). Each call of Kind makes a new one, so they touch this partition
        // alone.
        partitions.push_back(Kind(kind, name));
        // Set here and not in Kind because one kind takes different files by family: PROGRAM takes
        // "uf4p" on "fennik4" but "uf5p" on "fennik5".
        partitions.back().kinds = PartitionKinds(family, name);
        // The newest units compare a file's time as well as its CRC where the program does:
        // on their free-form and sample partitions.
        if (TimeCompareFamilies().contains(family) && (kind == NATIVE || kind == SAMPLES))
            partitions.back().flags[SPartitionProfile::FLAG_TIME_COMPARE] = true;
        if (RepeatingNameFamilies().contains(family) && (kind == PROGRAM || kind == USER))
            partitions.back().flags[SPartitionProfile::FLAG_DUPLICATE_NAMES] = true;
        // The second Brallo's OS converts programs of its earlier formats to format 6.
        if (family == "brallo2" && (std::string_view(name) == "Program" || std::string_view(name) == "Synth"))
            partitions.back().convertedVersion = 6;
    }
    return partitions;
}

// The names come in the sorted order of the map, "brallo" first and "varroa1" last, and not in the
// order the header lists them. A family added to Families() appears here by itself.
const std::vector<std::string_view>& ModelFamilies()
{
    // The lambda runs once, on the first call, and the language makes that initialization
    // thread-safe. The reference returned stays valid until the program's statics are destroyed.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const auto& entry : Families())
            list.push_back(entry.first);
        return list;
    }();
    return names;
}

} // namespace Sim

#include "sim/modelpartitions.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace Sim {

namespace {

// The kinds of storage an instrument has, each with the layout it has on every model.
enum EKind { NATIVE, PIANO, SAMPLES, PROGRAM, USER, LIVE, SETTINGS, PEDAL, WAVES, RAM };

std::vector<SBankProfile> Banks(const char* prefix, int count, uint32_t size)
{
    std::vector<SBankProfile> banks;
    for (int b = 0; b < count; ++b)
        banks.push_back({std::string(prefix) + static_cast<char>('A' + b), size});
    return banks;
}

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
    switch (kind) {
    case NATIVE: flash(64, {{"Files", 64}}); p.maxNameLength = 64; break;
    case PIANO: flash(4096, Banks("Bank ", 4, 16)); break;
    case SAMPLES: flash(2048, Banks("", 26, 32)); break;
    case PEDAL: flash(256, {{"Pedal", 16}}); break;
    case WAVES: flash(1024, {{"Waves", 64}}); break;
    case PROGRAM:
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

const std::map<std::string_view, CLayout>& Families()
{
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

// The kinds (and versions) each partition of a family takes, by partition name; a partition
// not named here takes every kind. The units of a family whose OS takes other versions say
// so in their profiles.
using CKinds = std::map<std::string_view, std::vector<SAcceptedKind>>;

const std::map<std::string_view, CKinds>& FamilyKinds()
{
    static const std::map<std::string_view, CKinds> families = {
        {"varro4",
         {{"Performance", {{KindCode("uv4p")}}},
          {"Program", {{KindCode("uv4s")}}},
          {"Settings", {{KindCode("uv4t")}}}}},
        {"ostra",
         {{"Piano", {{KindCode("upno"), 500, 599}, {KindCode("upno"), 600, 699}}},
          {"Piano Pedal", {{KindCode("updl")}}},
          {"Samp Lib", {{KindCode("usmp"), 300, 399}}},
          {"Program", {{KindCode("uop")}}},
          {"Live", {{KindCode("uol")}}},
          {"Settings", {{KindCode("uos")}}}}},
        {"ostra2",
         {{"Piano", {{KindCode("upno"), 500, 599}, {KindCode("upno"), 600, 699}}},
          {"Piano Pedal", {{KindCode("updl")}}},
          {"Samp Lib", {{KindCode("usmp"), 400, 499}}},
          {"Program", {{KindCode("uo2p")}}},
          {"Live", {{KindCode("uo2l")}}},
          {"Settings", {{KindCode("uo2t")}}}}},
        {"dremo",
         {{"Samp Lib", {{KindCode("udi")}, {KindCode("usmp"), 0, 299}}},
          {"Program", {{KindCode("udg")}}},
          {"SDremo", {{KindCode("uds")}}},
          {"RAMFS", {{KindCode("udr")}}},
          {"System", {{KindCode("udsy")}}}}},
        {"brallo2",
         {{"Piano", {{KindCode("upno"), 500, 599}, {KindCode("upno"), 600, 699}}},
          {"Piano Pedal", {{KindCode("updl")}}},
          {"Samp Lib", {{KindCode("usmp"), 0, 299}}},
          {"Program", {{KindCode("ub2p")}}},
          {"Synth", {{KindCode("ub2s")}}},
          {"Live", {{KindCode("ub2l")}}},
          {"Settings", {{KindCode("ub2y")}}}}},
        {"brallo3",
         {{"Piano", {{KindCode("upno"), 500, 599}, {KindCode("upno"), 600, 699}}},
          {"Piano Pedal", {{KindCode("updl")}}},
          {"Samp Lib", {{KindCode("usmp"), 300, 399}}},
          {"SDremo", {{KindCode("usmp")}}},
          {"Program", {{KindCode("ub3f")}}},
          {"Song", {{KindCode("ub3s")}}},
          {"Synth", {{KindCode("ub3y")}}},
          {"Live", {{KindCode("ub3l")}}},
          {"Settings", {{KindCode("ub3t")}}}}},
        {"brallo4",
         {{"Piano", {{KindCode("upno"), 500, 599}, {KindCode("upno"), 600, 699}}},
          {"Piano Pedal", {{KindCode("updl")}}},
          {"Samp Lib", {{KindCode("usmp"), 400, 499}}},
          {"Program", {{KindCode("ub4p")}}},
          {"Synth Preset", {{KindCode("ub4y")}}},
          {"Organ Preset", {{KindCode("ub4o")}}},
          {"Piano Preset", {{KindCode("ub4n")}}},
          {"Live", {{KindCode("ub4l")}}},
          {"Settings", {{KindCode("ub4g")}, {KindCode("ub4t")}}}}},
        {"brallo",
         {{"Piano", {{KindCode("upno"), 400, 599}, {KindCode("usp")}}},
          {"Program", {{KindCode("ubpg")}}},
          {"Synth", {{KindCode("ubs")}}}}},
        {"fennik3",
         {{"Piano", {{KindCode("upno"), 400, 599}}},
          {"Samp Lib", {{KindCode("usmp"), 0, 299}}},
          {"Program", {{KindCode("ufpg")}}},
          {"Live", {{KindCode("ufli")}}},
          {"System", {{KindCode("ufsy")}}},
          {"Organ Presets", {{KindCode("ufop")}}}}},
        {"merk2",
         {{"Pipe", {{KindCode("upip")}}},
          {"Program", {{KindCode("umpg")}}},
          {"Live", {{KindCode("umli")}}},
          {"System", {{KindCode("umsy")}}}}},
        {"lunder",
         {{"Piano", {{KindCode("upno"), 500, 599}}},
          {"Program", {{KindCode("ulpg")}}},
          {"Live", {{KindCode("ulli")}}},
          {"System", {{KindCode("ulsy")}}}}},
        {"lunder2",
         {{"Piano", {{KindCode("upno"), 500, 599}}},
          {"Piano Pedal", {{KindCode("updl")}}},
          {"Samp Lib", {{KindCode("usmp"), 0, 299}}},
          {"Program", {{KindCode("ul2p")}}},
          {"Live", {{KindCode("ul2l")}}},
          {"Settings", {{KindCode("ul2s")}}}}},
        {"fennik4",
         {{"Piano", {{KindCode("upno"), 500, 599}}},
          {"Samp Lib", {{KindCode("usmp"), 0, 299}}},
          {"Program", {{KindCode("uf4p")}}},
          {"Live", {{KindCode("uf4l")}}},
          {"Settings", {{KindCode("uf4s")}}}}},
        {"varroa1",
         {{"Performance", {{KindCode("uvap")}}},
          {"Program", {{KindCode("uvas")}}},
          {"Settings", {{KindCode("uvat")}}}}},
        {"fennik5",
         {{"Piano", {{KindCode("upno"), 500, 599}, {KindCode("upno"), 600, 699}}},
          {"Samp Lib", {{KindCode("usmp"), 0, 299}}},
          {"Program", {{KindCode("uf5p")}}},
          {"Set List", {{KindCode("uf5t")}}},
          {"Live", {{KindCode("uf5l")}}},
          {"Settings", {{KindCode("uf5s")}}}}},
        {"fennik6",
         {{"Piano", {{KindCode("upno"), 500, 599}, {KindCode("upno"), 600, 699}}},
          {"Piano Pedal", {{KindCode("updl")}}},
          {"Samp Lib", {{KindCode("usmp"), 300, 399}}},
          {"Program", {{KindCode("uf6p")}}},
          {"Live", {{KindCode("uf6l")}}},
          {"Settings", {{KindCode("uf6t")}}}}},
        {"lunder4",
         {{"Piano", {{KindCode("upno"), 500, 599}, {KindCode("upno"), 600, 699}}},
          {"Piano Pedal", {{KindCode("updl")}}},
          {"Samp Lib", {{KindCode("usmp"), 300, 399}}},
          {"Program", {{KindCode("ul4p")}}},
          {"Live", {{KindCode("ul4l")}}},
          {"Settings", {{KindCode("ul4t")}}}}},
        {"dremo2",
         {{"Samp Lib", {{KindCode("usmp"), 300, 399}}},
          {"Program", {{KindCode("ud2p")}}},
          {"Live", {{KindCode("ud2l")}}},
          {"Settings", {{KindCode("ud2s")}}},
          {"Transient", {{KindCode("usmp")}}}}},
        {"tolva3",
         {{"Pipe", {{KindCode("upip")}}},
          {"Program", {{KindCode("ut3p")}}},
          {"Live", {{KindCode("ut3l")}}},
          {"Settings", {{KindCode("ut3t")}}}}},
    };
    return families;
}

// The families whose models keep no file per name: their instruments let programs and
// presets share a name, as a musician saves "Grand Hall" again in another bank.
const std::set<std::string_view>& RepeatingNameFamilies()
{
    static const std::set<std::string_view> families = {"varro4", "dremo", "fennik3", "fennik4", "brallo", "brallo2",
                                                        "merk2", "tolva3", "lunder", "lunder2", "varroa1"};
    return families;
}

const std::set<std::string_view>& TimeCompareFamilies()
{
    static const std::set<std::string_view> families = {"brallo4", "fennik6"};
    return families;
}

} // namespace

std::vector<SPartitionProfile> ModelPartitions(std::string_view family)
{
    const auto found = Families().find(family);
    if (found == Families().end())
        throw std::out_of_range("no partition layout for the model family " + std::string(family));
    std::vector<SPartitionProfile> partitions;
    for (const auto& [kind, name] : found->second) {
        partitions.push_back(Kind(kind, name));
        if (const auto kinds = FamilyKinds().find(family); kinds != FamilyKinds().end())
            if (const auto taken = kinds->second.find(name); taken != kinds->second.end())
                partitions.back().kinds = taken->second;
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

const std::vector<std::string_view>& ModelFamilies()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const auto& entry : Families())
            list.push_back(entry.first);
        return list;
    }();
    return names;
}

} // namespace Sim

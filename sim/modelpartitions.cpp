#include "sim/modelpartitions.h"

#include <map>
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

} // namespace

std::vector<SPartitionProfile> ModelPartitions(std::string_view family)
{
    const auto found = Families().find(family);
    if (found == Families().end())
        throw std::out_of_range("no partition layout for the model family " + std::string(family));
    std::vector<SPartitionProfile> partitions;
    for (const auto& [kind, name] : found->second) {
        partitions.push_back(Kind(kind, name));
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

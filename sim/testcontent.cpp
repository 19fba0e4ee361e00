/*
 * Places a fixed set of files in a profile's partitions, which it finds by name. Pianos and
 * samples go in first, then programs whose dependencies name the locations those were given, so
 * the placing and the dependency arithmetic have to change together. Names, times and bytes come
 * from constants and the index, which makes the content the same on each run.
 */
#include "sim/testcontent.h"

#include <cstring>
#include <map>
#include <string>

namespace Sim {

namespace {

// The array parameter takes a literal of exactly four characters and its terminator, so a code of
// another length does not compile. Going through uint8_t keeps a character above 127 from
// spreading its sign bit: "ub4p" gives 0x75623470.
uint32_t TypeCode(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// The kind of program file each model stores, by profile key.
const std::map<std::string_view, uint32_t>& ProgramKinds()
{
    static const std::map<std::string_view, uint32_t> kinds = {
        {"brallo4", TypeCode("ub4p")},
    };
    return kinds;
}

// Bytes that look like sound data: a slow sweep, the same every time.
Bytes Filler(uint32_t size, uint32_t seed)
{
    Bytes data(size);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // The sweep rises by one every 64 bytes and the generator's top byte is added to it; the
        // sum is cut to 8 bits.
        data[i] = static_cast<uint8_t>((i / 64 + (state >> 24)) & 0xFF);
    }
    return data;
}

SStoredFile MakeFile(const std::string& name, uint32_t type, uint32_t size, uint32_t seed, int32_t category)
{
    SStoredFile file;
    file.name = name;
    file.typeCode = type;
    file.fileVersion = 100;
    // Seeds lie a day apart, so seed 2 is 86400 seconds later than seed 1.
    file.time = 1700000000u + seed * 86400u;
    file.category = category;
    file.size = size;
    file.data = Filler(size, seed);
    return file;
}

int32_t FindPartition(const SInstrumentProfile& profile, std::string_view name)
{
    for (size_t i = 0; i < profile.partitions.size(); ++i)
        if (profile.partitions[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

} // namespace

void AddTestContent(SInstrumentProfile& profile, std::string_view modelKey)
{
    static const char* const kPianos[] = {"Concert Grand", "Studio Upright", "Bright Grand", "Felt Piano"};
    static const char* const kSamples[] = {"Warm Strings", "Brass Section", "Nylon Guitar", "Choir Aahs",
                                           "Fretless Bass", "Vibraphone"};
    static const char* const kPrograms[] = {"Grand Hall", "Upright Ballad", "Strings Pad", "Brass Stabs",
                                            "Guitar Duo", "Choir Layer", "Jazz Bass", "Vibes Room"};

    const int32_t piano = FindPartition(profile, "Piano");
    const int32_t samples = FindPartition(profile, "Samp Lib");
    if (piano >= 0) {
        auto& content = profile.partitions[piano].content;
        // Two pianos to a bank: piano 2 lies at bank 1, location 0. The seeds 1 to 4 here, 11 to
        // 16 for samples and 21 to 28 for programs do not overlap.
        for (int32_t i = 0; i < 4; ++i)
            content.push_back({{i / 2, i % 2}, MakeFile(kPianos[i], TypeCode("upno"), 96 * 1024 + i * 4096, i + 1, -1)});
    }
    if (samples >= 0) {
        auto& content = profile.partitions[samples].content;
        for (int32_t i = 0; i < 6; ++i)
            content.push_back({{i / 3, i % 3}, MakeFile(kSamples[i], TypeCode("usmp"), 24 * 1024 + i * 1024, i + 11,
                                                        (i + 1) << 16)});
    }
    const auto program = ProgramKinds().find(modelKey);
    const int32_t programs = FindPartition(profile, "Program");
    // A model without a known program kind still keeps the pianos and samples added above.
    if (program == ProgramKinds().end() || programs < 0)
        return;
    auto& content = profile.partitions[programs].content;
    for (int32_t i = 0; i < 8; ++i) {
        // Programs 0 and 1 use the first piano of banks 0 and 1. Programs 2 to 7 use samples 0 to
        // 5 by the same division that placed them: program 5 gets (5 - 2) / 3 = 1 and 3 % 3 = 0,
        // where sample 3 lies.
        SStoredFile file = MakeFile(kPrograms[i], program->second, 1536, i + 21, -1);
        // Each program uses a piano or a sample of the demo.
        if (i < 2 && piano >= 0)
            file.dependencies.emplace_back(piano, i, 0);
        else if (samples >= 0)
            file.dependencies.emplace_back(samples, (i - 2) / 3, (i - 2) % 3);
        content.push_back({{i / 4, i % 4}, std::move(file)});
    }
}

} // namespace Sim

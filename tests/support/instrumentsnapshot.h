#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sim/storedfile.h"

namespace Sim {
class CInstrumentContent;
class CVirtualUSBDevice;
}

namespace Sorvel::Test {

// The whole store of a virtual instrument as the instrument itself holds it: one line per
// file with its place, name, kind, version, size and CRC, and what each of its dependencies
// plays there now (the name and kind of the file the dependency resolves to, or nothing).
// Two instruments hold the same when their snapshots are equal.
struct SInstrumentSnapshot {
    std::set<std::string> files;

    bool operator==(const SInstrumentSnapshot&) const = default;
};

SInstrumentSnapshot Snapshot(const Sim::CInstrumentContent& content);
SInstrumentSnapshot Snapshot(Sim::CVirtualUSBDevice& device);

// Equal, or a failure that lists each line the actual store lacks ("- ") and each it has
// beyond the expected ("+ ").
::testing::AssertionResult SameInstrument(const SInstrumentSnapshot& expected, const SInstrumentSnapshot& actual);

#define EXPECT_SAME_INSTRUMENT(expected, actual) EXPECT_TRUE(::Sorvel::Test::SameInstrument((expected), (actual)))

// What each file of the named partition plays, by the file's name: for each of its
// dependencies in order, the partition, name, kind and CRC of the file it resolves to now
// ("nothing" where none), wherever that file lies. Files of one name are listed together.
std::multimap<std::string, std::string> WhatFilesPlay(Sim::CVirtualUSBDevice& device, const std::string& partition);
// One file of the instrument and what it plays: self and each sound are described as
// WhatFilesPlay describes a sound (partition, name, kind, CRC), a dependency that finds no
// file as "nothing".
struct SPlayedFile {
    std::string name;
    std::string self;
    std::vector<std::string> sounds;

    bool operator==(const SPlayedFile&) const = default;
};
void PrintTo(const SPlayedFile& file, std::ostream* out);
// Every file of the instrument by its place ("partition/bank/location").
std::map<std::string, SPlayedFile> WhatPlacesPlay(Sim::CVirtualUSBDevice& device);
// One to three places at random of files of the partition, among the places WhatPlacesPlay
// names; empty when the partition holds no file.
std::vector<std::string> PickPlaces(const std::map<std::string, SPlayedFile>& places, const std::string& partition,
                                    std::mt19937& random);
// The bank and the location of a place WhatPlacesPlay names.
std::pair<int32_t, int32_t> BankAndLocation(const std::string& place);
// For each file that plays the file at the place (a place WhatPlacesPlay names), the indexes
// of its entries that find it: the file itself, not another alike, as two copies of a sound
// under one name are.
std::map<std::string, std::vector<size_t>> EntriesFinding(Sim::CVirtualUSBDevice& device, const std::string& place);
// WhatFilesPlay of every partition, by the partition's name.
std::map<std::string, std::multimap<std::string, std::string>> EveryFilePlays(Sim::CVirtualUSBDevice& device);

// Where the partition holds a file of that name (the last of several); nothing without one.
std::optional<Sim::SFileKey> WhereIs(Sim::CVirtualUSBDevice& device, int32_t partition, const std::string& name);

// How many files the instrument has been asked to create since it was plugged in: the
// transfers runs sent to it.
size_t FileWrites(Sim::CVirtualUSBDevice& device);
// How many files the instrument has been asked to open for reading since it was plugged in:
// the uploads it served itself.
size_t FileReads(Sim::CVirtualUSBDevice& device);

} // namespace Sorvel::Test

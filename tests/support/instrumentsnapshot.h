#pragma once

#include <cstddef>
#include <set>
#include <string>

#include <gtest/gtest.h>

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

// How many files the instrument has been asked to create since it was plugged in: the
// transfers runs sent to it.
size_t FileWrites(Sim::CVirtualUSBDevice& device);

} // namespace Sorvel::Test

// The whole-store snapshot journeys compare instruments with: what it tells apart and how it
// prints the differences.
#include <gtest/gtest.h>

#include "sim/instrumentcontent.h"
#include "tests/support/instrumentsnapshot.h"

namespace {

using Sorvel::Test::SameInstrument;
using Sorvel::Test::Snapshot;
using Tavik::Protocol::FileTransfer::SDepSpec;

// A program at Program/0/0 that plays the sample at Samples/1/2 by place; a second sample
// at Samples/0/0.
Sim::CInstrumentContent Store()
{
    Sim::SPartitionProfile samples;
    samples.name = "Samples";
    samples.banks = {{"A", 8}, {"B", 8}};
    Sim::SPartitionProfile programs;
    programs.name = "Program";
    programs.banks = {{"A", 8}};
    Sim::SStoredFile warm;
    warm.name = "Warm Strings";
    warm.typeCode = 0x534D504C;  // SMPL
    warm.fileVersion = 4;
    warm.data = {1, 2, 3};
    warm.size = 3;
    Sim::SStoredFile other = warm;
    other.name = "Big Sample 02";
    other.data = {4, 5};
    other.size = 2;
    samples.content = {{{1, 2}, warm}, {{0, 0}, other}};
    Sim::SStoredFile hall;
    hall.name = "Grand Hall";
    hall.typeCode = 0x50524F47;  // PROG
    SDepSpec dependency(0, 1, 2);
    dependency.depType = SDepSpec::DEP_BY_LOCATION;
    dependency.SetName("Warm Strings");
    hall.dependencies = {dependency};
    programs.content = {{{0, 0}, hall}};
    return Sim::CInstrumentContent({samples, programs}, 0);
}

TEST(InstrumentSnapshot, EqualStoresCompareEqual)
{
    Sim::CInstrumentContent first = Store();
    Sim::CInstrumentContent second = Store();
    EXPECT_TRUE(SameInstrument(Snapshot(first), Snapshot(second)));
    EXPECT_EQ(Snapshot(first).files.size(), 3u);
}

// A swap of two sounds changes their places and what the program plays; the message names
// both sides of every changed line.
TEST(InstrumentSnapshot, SwappedSoundsShowInPlacesAndInWhatAProgramPlays)
{
    Sim::CInstrumentContent original = Store();
    Sim::CInstrumentContent swapped = Store();
    swapped.Swap(0, {1, 2}, {0, 0});
    const ::testing::AssertionResult result = SameInstrument(Snapshot(original), Snapshot(swapped));
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("- Samples/1/2 \"Warm Strings\" SMPL v4 3 bytes crc"), std::string::npos) << message;
    EXPECT_NE(message.find("+ Samples/1/2 \"Big Sample 02\" SMPL v4 2 bytes crc"), std::string::npos) << message;
    EXPECT_NE(message.find("- Program/0/0 \"Grand Hall\" PROG v0 0 bytes crc 00000000 | plays Samples/1/2 "
                           "\"Warm Strings\": \"Warm Strings\" SMPL"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("+ Program/0/0 \"Grand Hall\" PROG v0 0 bytes crc 00000000 | plays Samples/1/2 "
                           "\"Warm Strings\": \"Big Sample 02\" SMPL"),
              std::string::npos)
        << message;
}

// Same name and place, other bytes, version or kind: each is a difference.
TEST(InstrumentSnapshot, ContentVersionAndKindCount)
{
    const std::vector<std::function<void(Sim::SStoredFile&)>> changes = {
        [](Sim::SStoredFile& file) { file.data[0] = 9; },
        [](Sim::SStoredFile& file) { file.fileVersion = 5; },
        [](Sim::SStoredFile& file) { file.typeCode = 0x50494E4F; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        Sim::CInstrumentContent original = Store();
        Sim::CInstrumentContent changed = Store();
        changed.Change(0, {1, 2}, changes[i]);
        EXPECT_FALSE(SameInstrument(Snapshot(original), Snapshot(changed))) << "change " << i;
    }
}

} // namespace

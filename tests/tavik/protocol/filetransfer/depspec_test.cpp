/*
 * Pins down the value behaviour of SDepSpec: its two ways of construction, the limit on its name,
 * and assignment both from another SDepSpec and from the older SDepSpec_v1. Targets are filled
 * with different values before an assignment, so the tests can tell a field that was copied from
 * one that was kept.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tavik/protocol/filetransfer/depspec.h"

using Tavik::Protocol::FileTransfer::SDepSpec;
using Tavik::Protocol::FileTransfer::SDepSpec_v1;

TEST(SDepSpec, DefaultIsAnUnsetEntryByName)
{
    const SDepSpec dep;
    EXPECT_FALSE(dep.flag);
    EXPECT_EQ(dep.status, SDepSpec::STATUS_UNSET);
    EXPECT_EQ(dep.partition, -1);
    EXPECT_EQ(dep.nameHash, 0u);
    EXPECT_STREQ(dep.GetName(), "");
    EXPECT_EQ(dep.depType, SDepSpec::DEP_BY_NAME);
    EXPECT_EQ(dep.bank, -1);
    EXPECT_EQ(dep.location, -1);
}

TEST(SDepSpec, FromALocationIsAPresentDependencyByLocation)
{
    // The arguments are partition, bank and location, in that order.
    const SDepSpec dep(2, 5, 17);
    EXPECT_TRUE(dep.flag);
    EXPECT_EQ(dep.status, SDepSpec::STATUS_PRESENT);
    EXPECT_EQ(dep.depType, SDepSpec::DEP_BY_LOCATION);
    EXPECT_EQ(dep.partition, 2);
    EXPECT_EQ(dep.bank, 5);
    EXPECT_EQ(dep.location, 17);
    EXPECT_STREQ(dep.GetName(), "");
}

TEST(SDepSpec, NamesAreAlwaysTerminatedAndAtMost127Characters)
{
    const std::string longName(200, 'x');
    SDepSpec dep;
    // The name array has 128 bytes and the last is kept for the terminator, so 127 of the 200
    // characters remain.
    dep.SetName(longName.c_str());
    EXPECT_EQ(std::strlen(dep.GetName()), 127u);

    // A buffer filled to the brim, as a careless reader could leave it.
    SDepSpec_v1 raw;
    std::memset(raw.name, 'y', sizeof(raw.name));
    raw.status = 1;
    raw.nameHash = 0xCAFE;

    // Starting from a location makes the kept fields visible: bank 2, location 3 and the
    // dependency type survive the assignment, while the flag that this constructor sets is
    // cleared.
    SDepSpec fromOld(1, 2, 3);
    fromOld = raw;
    EXPECT_EQ(std::strlen(fromOld.GetName()), 127u);
    EXPECT_EQ(fromOld.name[127], '\0');
    EXPECT_EQ(fromOld.status, 1);
    EXPECT_EQ(fromOld.nameHash, 0xCAFEu);
    EXPECT_FALSE(fromOld.flag);
    // What only the newer protocol carries stays.
    EXPECT_EQ(fromOld.depType, SDepSpec::DEP_BY_LOCATION);
    EXPECT_EQ(fromOld.bank, 2);
    EXPECT_EQ(fromOld.location, 3);
}

TEST(SDepSpec, CopyTakesEveryFieldAndClearsTheRestOfTheName)
{
    SDepSpec source(4, 1, 9);
    source.SetName("Grand Piano");
    source.name[20] = 'z';  // stray byte behind the terminator
    source.nameHash = 77;

    SDepSpec target;
    // The 100 old characters cover index 20, so that position becomes zero in the target if the
    // copy clears what lies behind the new name.
    target.SetName(std::string(100, 'q').c_str());
    target = source;
    EXPECT_STREQ(target.GetName(), "Grand Piano");
    EXPECT_EQ(target.name[20], '\0');
    EXPECT_EQ(target.nameHash, 77u);
    EXPECT_EQ(target.partition, 4);
    EXPECT_EQ(target.bank, 1);
    EXPECT_EQ(target.location, 9);

    const SDepSpec constructed(source);
    EXPECT_STREQ(constructed.GetName(), "Grand Piano");
    EXPECT_EQ(constructed.location, 9);
}
